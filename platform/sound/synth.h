#pragma once

#include <nlohmann/json.hpp>

#include "platform/sound/sound_data.h"

namespace rt {

// Renders a sound from a short JSON description. The output depends only on the description:
// noise comes from a generator seeded by "seed", so renders are identical from run to run.
// Times are milliseconds, frequencies Hz, gains linear. Unknown fields are errors.
//
// Sound (the top object):
//   "layers": [layer, ...]   required; the layers are summed
//   "gain":   1              applied to the sum
//   "seed":   1              seeds the noise (each layer and note draws its own stream from it)
//   "ms":     length         default: where the last layer's release ends; a shorter length cuts
//                            the sound with a 5 ms fade
//   "loop":   false          a music loop: its length is "ms", else the longest sequence's; what
//                            sounds past the end is added back at the start, so the end meets
//                            the start without a seam (the loop plays gapless end to start)
//
// Layer: a tone ("type": "tone", the default) or a note sequence ("type": "seq").
//   Both: "at" (start, 0), "gain" (1), "pan" (-1 left .. 1 right, 0).
//   Tone: "ms" (held length, required; the release follows it) and the voice fields below.
//   Seq:  "bpm" (required), "notes" (required), "hold" (part of each note held before its
//         release, 1), "voice" (the instrument: the voice fields below; default a sine).
//         "notes" is a text of tokens NOTES[:BEATS[:GAIN]]: NOTES is "r" (a rest) or note names
//         joined by "+" (a chord); a name is a letter A-G, an optional "#" or "b" and an octave
//         0-8 (A4 = 440 Hz, equal temperament). BEATS defaults to 1, GAIN to 1; "|" is ignored.
//         The sequence lasts its beats times 60000 / bpm.
//
// Voice fields (of a tone, or of a sequence's "voice"):
//   "wave":     "sine" (default), "triangle", "square", "saw" or "noise" (white)
//   "freq":     Hz, or a pitch curve [[ms, Hz], ...] (a glide, exponential between points;
//               held before the first point and after the last); a tone's only (a note has
//               its own); required unless the wave is noise
//   "partials": [[ratio, gain], [ratio, gain, decay], ...] the wave at freq times each ratio,
//               summed; decay (ms) lets that partial die away as e^(-t/decay) (bells, wood);
//               default [[1, 1]]; not with noise
//   "duty":     square wave's duty, 0.05 .. 0.95 (0.5)
//   "gain":     1
//   "env":      {"a": 2, "d": 0, "s": 1, "r": 10}  attack, decay to sustain level, release: ADSR
//               {"a": 2, "tau": T, "r": 10}        attack, then e^(-t/T), then release
//               Attack and decay run within the held length; the release starts from the level
//               reached and adds "r" after it.
//   "filter":   {"type": "lowpass" | "highpass" | "bandpass", "hz": Hz or [[ms, Hz], ...],
//                "q": 0.707}  a 12 dB per octave resonant filter on the voice, before the env
//
// Example, a soft wooden tick:
//   {"layers": [{"wave": "triangle", "freq": [[0, 1400], [30, 900]], "ms": 25,
//                "env": {"a": 1, "tau": 12, "r": 5}, "gain": 0.5},
//               {"wave": "noise", "ms": 8, "filter": {"type": "bandpass", "hz": 2500, "q": 2},
//                "env": {"a": 0.5, "tau": 4}, "gain": 0.2}]}
SoundLoad synthesize(const nlohmann::json& description);

// Checks a description as synthesize does, without rendering: "" when it would render, else the
// error synthesize would give.
std::string checkSynth(const nlohmann::json& description);

}  // namespace rt
