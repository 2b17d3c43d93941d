/*
 * Feeds queued text into one text field as growing markup. addText cuts the text into code points
 * and extends outputCharacters, colorMojis and sizeMojis together, so the single index mojiCnt
 * serves all three. writeLoop takes the next entry, tries it on the last line through the measure,
 * and render joins the lines for the field, or for allWriteStr while textAllWrite drives the loop.
 * Colour words and hidden wait characters count for a text only if they are registered before its
 * addText, which fixes the colours.
 */
#include "screens/TextWrite.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "context/GameContext.h"
#include "frame/Log.h"
#include "platform/text/markup.h"
#include "platform/text/text_field.h"

namespace {

constexpr std::string_view kLogName = "TextWrite";
constexpr std::string_view kSizeAttr = "SIZE=\"";
// The line count stops here whatever the measure says, so a measure that never grows cannot hang it.
constexpr int kLineCountLimit = 200;
// Taken off the field's width in the wrap test: in a field 200 wide a line measuring 197 stays,
// one measuring 198 wraps.
constexpr double kWrapSlack = 3;

int roundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// The code points of valid UTF-8 text, each as its own string.
std::vector<std::string> codePoints(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    // Bytes of the form 10xxxxxx continue a character, so "aあ" (1 + 3 bytes) gives two strings.
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xc0) == 0x80) ++n;
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Each CRLF, other LF and other CR becomes one break mark.
std::string breaksMarked(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      out += TextWrite::BREAK;
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Span of the number of each SIZE="n" attribute in the markup.
template <class Fn>
void forEachSizeNumber(std::string_view markup, Fn fn) {
  for (size_t at = markup.find(kSizeAttr); at != std::string_view::npos; at = markup.find(kSizeAttr, at + 1)) {
    const size_t begin = at + kSizeAttr.size();
    size_t end = begin;
    while (end < markup.size() && ((markup[end] >= '0' && markup[end] <= '9') || markup[end] == '.')) ++end;
    // A value without digits or without its closing quote is passed over. fn returns false to stop
    // the walk, and must not change the markup while it runs.
    if (end > begin && end < markup.size() && markup[end] == '"') {
      if (!fn(begin, end)) return;
    }
  }
}

}  // namespace

// The settings are copied once, so a later change to the target's size or format does not reach
// the twin.
TwinFieldMeasure::TwinFieldMeasure(const rt::TextField& target) : twin_(std::make_shared<rt::TextField>()) {
  rt::TextField& t = *twin_;
  t.setWidth(target.fieldWidth());
  t.setHeight(target.fieldHeight());
  t.defaultTextFormat = target.defaultTextFormat;
  t.multiline = target.multiline;
  t.wordWrap = target.wordWrap;
  t.border = target.border;
  t.type = target.type;
  t.autoSize = target.autoSize;
  t.embedFonts = target.embedFonts;
  t.visible = false;
}

TwinFieldMeasure::~TwinFieldMeasure() = default;

TextMeasure::Extent TwinFieldMeasure::measure(const std::string& markup) {
  twin_->setHtmlText(markup);
  return {twin_->textWidth(), twin_->textHeight()};
}

TextWrite::TextWrite(std::shared_ptr<rt::TextField> field, std::unique_ptr<TextMeasure> measure)
    : targetTextField(std::move(field)), duumyTextField(std::move(measure)) {
  delayFrameMax = roundHalfUp(GameContext::currentFps() * 0.2);
  lineMax = 1;
  if (!targetTextField) {
    Log::logError(kLogName, "TextWrite(): no text field");
    // Without a field there may be no measure either; writeLoop tests the field before it touches
    // the measure, so the queue still runs through, unwrapped.
    return;
  }
  rt::TextField& f = *targetTextField;
  // The content is kept and put back below, because finding the surrounding markup means
  // overwriting the field with a known character.
  const std::string kept = f.htmlText();
  f.setText("あ");
  const std::string html = f.htmlText();
  const std::string plain = trimBR(f.text());
  const size_t at = html.find(plain);
  if (at == std::string::npos) {
    Log::logError(kLogName, "TextWrite(): the field's markup does not hold its text");
  } else {
    tagStart = html.substr(0, at);
    tagEnd = html.substr(at + plain.size());
  }
  // Only the first SIZE counts, and from_chars stops at a decimal point: 24.5 gives 24. With no
  // SIZE the member's initial value stays.
  forEachSizeNumber(tagStart, [&](size_t begin, size_t end) {
    std::from_chars(tagStart.data() + begin, tagStart.data() + end, defFontSize);
    return false;
  });
  // Must come before the twin copies the settings: a wrapping field would break a long candidate
  // instead of reporting its full width, and writeLoop's wrap test needs that width.
  f.wordWrap = false;
  f.setHtmlText(kept);
  if (!duumyTextField) duumyTextField = std::make_unique<TwinFieldMeasure>(f);

  // Each round measures one line more than lineMax. In a field 100 high with lines of 30, two and
  // three lines (60, 90) fit and four (120) do not, so lineMax ends at 3; an exact fit still
  // counts.
  std::string probe = "あ";
  while (lineMax < kLineCountLimit) {
    probe += "<br>あ";
    if (duumyTextField->measure(tagStart + probe + tagEnd).height > f.fieldHeight()) break;
    ++lineMax;
  }
}

TextWrite::~TextWrite() = default;

std::string TextWrite::trimBR(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

void TextWrite::addText(const std::string& addStr, bool isKaigyo) {
  std::string text = breaksMarked(rt::validUtf8(addStr));
  // The break goes between texts, so the first text in an empty queue gets none.
  if (isKaigyo && !outputCharacters.empty()) text = std::string(BREAK) + text;
  const std::vector<std::string> added = codePoints(text);
  std::vector<std::string> colours(added.size());
  std::vector<int> sizes(added.size(), 0);

  // Words are looked for inside this one text, so a word split over two calls gets no colour. The
  // map runs in sorted order and later words overwrite earlier ones: where "AB" and "ABC" both
  // match, "ABC" wins.
  for (const auto& [word, chars] : fontColorSplts) {
    for (size_t i = 0; i < added.size(); ++i) {
      if (added[i] != chars.front() || i + chars.size() > added.size()) continue;
      size_t j = i + 1;
      bool match = true;
      for (size_t k = 1; k < chars.size(); ++j) {
        if (j >= added.size()) {
          match = false;
          break;
        }
        // Hidden waits do not interrupt a word: with "*" hidden, "A*B" matches "AB". The marking
        // loop below skips them the same way, so "*" itself gets no colour.
        if (isHiddenWait(added[j])) continue;
        if (added[j] != chars[k]) {
          match = false;
          break;
        }
        ++k;
      }
      if (!match) continue;
      size_t marked = 0;
      for (size_t m = i; m < added.size() && marked < chars.size(); ++m) {
        if (isHiddenWait(added[m])) continue;
        colours[m] = fontColors[word];
        sizes[m] = fontSizes[word];
        ++marked;
      }
    }
  }

  outputCharacters.insert(outputCharacters.end(), added.begin(), added.end());
  colorMojis.insert(colorMojis.end(), colours.begin(), colours.end());
  sizeMojis.insert(sizeMojis.end(), sizes.begin(), sizes.end());
}

void TextWrite::setFontSize(int fontSize) {
  if (fontSize == dispFontSize) return;
  dispFontSize = fontSize;
  std::string out;
  size_t from = 0;
  // The spans index into the old tagStart, so the result is built apart and swapped in after the
  // walk. The field shows the new size at the next render.
  forEachSizeNumber(tagStart, [&](size_t begin, size_t end) {
    out.append(tagStart, from, begin - from);
    out += std::to_string(fontSize);
    from = end;
    return true;
  });
  out.append(tagStart, from, std::string::npos);
  tagStart = std::move(out);
}

void TextWrite::setColor(const std::string& targetWord, const std::string& rgb, int fontSize) {
  // The first registration of a word holds until clearColor; a second one with another colour is
  // ignored.
  if (targetWord.empty() || fontColors.count(targetWord)) return;
  std::vector<std::string> chars = codePoints(rt::validUtf8(targetWord));
  fontSizes[targetWord] = fontSize;
  fontColors[targetWord] = rgb;
  fontColorFirsts[targetWord] = chars.front();
  fontColorSplts[targetWord] = std::move(chars);
}

// Characters already queued keep their colours, since addText copied them.
void TextWrite::clearColor() {
  fontSizes.clear();
  fontColors.clear();
  fontColorSplts.clear();
  fontColorFirsts.clear();
}

void TextWrite::setWriteSpeed(int frames) {
  if (frames == defMachi) return;
  defMachi = std::max(1, frames);
}

void TextWrite::writeStart() {
  if (startFlg == 1) return;
  machiMax = defMachi;
  // Starting with a full count makes the first writeLoop call write at once.
  machiCnt = machiMax;
  startFlg = 1;
}

void TextWrite::openLine() {
  lines.emplace_back();
  lineNum = static_cast<int>(lines.size());
  // Scrolls by one line: with lineMax 3, opening a fourth drops the oldest and leaves three.
  if (lineNum > lineMax) {
    lines.erase(lines.begin());
    lineNum = lineMax;
  }
}

std::string TextWrite::unitMarkup(size_t index) const {
  const std::string text = rt::escapeHtml(outputCharacters[index]);
  const std::string& colour = colorMojis[index];
  // A size is written only along with a colour; a word registered with an empty colour stays
  // plain.
  if (colour.empty()) return text;
  std::string element = "<FONT COLOR=\"" + rt::escapeHtml(colour) + "\"";
  if (sizeMojis[index] > 0) element += " SIZE=\"" + std::to_string(sizeMojis[index]) + "\"";
  return element + ">" + text + "</FONT>";
}

void TextWrite::render() {
  displayStr.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) displayStr += "<br>";
    displayStr += lines[i];
  }
  std::string markup = tagStart + displayStr + tagEnd;
  // Each render replaces the stored markup, so completing a text touches the field once, at the
  // end.
  if (allWriteFlg)
    allWriteStr = std::move(markup);
  else if (targetTextField)
    targetTextField->setHtmlText(markup);
}

int TextWrite::writeLoop() {
  // A pass that writes nothing (a hidden wait character, a full line) goes round again at once.
  for (;;) {
    if (pauseFlg > 0 || startFlg == 0) return PROCESS_NOT_STARTED;
    if (delayFlg == 1) {
      // With delayFrameMax 6 and a count from 0, six calls report the wait, including the one that
      // set delayFlg, and the seventh reports the end.
      if (++delayFrameCnt >= delayFrameMax) {
        startFlg = 0;
        delayFlg = 0;
        return PROCESS_OUTPUT_END;
      }
      return PROCESS_WAIT_AFTER_OUTPUT;
    }
    const auto queued = static_cast<int>(outputCharacters.size());
    if (mojiCnt >= queued) {
      delayFlg = 1;
      return PROCESS_WAIT_AFTER_OUTPUT;
    }
    // With machiMax 3, two calls only count and the third writes.
    if (++machiCnt < machiMax) return PROCESS_OUTPUTTING;
    machiCnt = 0;
    const std::string& c = outputCharacters[static_cast<size_t>(mojiCnt)];

    if (c == BREAK) {
      // This wait replaces the character wait instead of adding to it: 20 at speed 2 means 20
      // calls.
      machiMax = kaiMachiFrame == NO_WAIT ? defMachi : kaiMachiFrame;
      // A break normally leaves opening the line to the next character, through kaiCnt 0. Only a
      // break followed by another opens one here, so "AΘΘB" gives A, an empty line and B.
      if (mojiCnt + 1 < queued && outputCharacters[static_cast<size_t>(mojiCnt) + 1] == BREAK) openLine();
      render();
      ++mojiCnt;
      kaiCnt = 0;
      return PROCESS_OUTPUTTING;
    }
    if (auto hidden = machiDummys.find(c); hidden != machiDummys.end()) {
      machiMax = waitAfter(hidden->second);
      ++mojiCnt;
      continue;
    }
    if (kaiCnt == 0) openLine();
    std::string candidate = lines.back() + unitMarkup(static_cast<size_t>(mojiCnt));
    // A character that fits no line at all stands alone on its own.
    if (!lines.back().empty() && targetTextField &&
        duumyTextField->measure(tagStart + candidate + tagEnd).width > targetTextField->fieldWidth() - kWrapSlack) {
      // mojiCnt stays, so the same character is tried again on a fresh line, where it is accepted
      // whatever its width. Its wait is counted again: at machiMax 3 two more calls pass first, at
      // 1 none.
      kaiCnt = 0;
      continue;
    }
    lines.back() = std::move(candidate);
    render();
    machiMax = defMachi;
    // The extra wait adds to the speed: 10 at speed 2 gives 12 calls before the next character.
    if (auto extra = machis.find(c); extra != machis.end()) machiMax = waitAfter(extra->second);
    ++kaiCnt;
    ++mojiCnt;
    return PROCESS_OUTPUTTING;
  }
}

void TextWrite::textAllWrite() {
  // Paused, the step writes nothing, so there is nothing to complete.
  if (startFlg == 0 || delayFlg == 1 || pauseFlg > 0) return;
  // The loop burns through the character waits and stops when writeLoop sets delayFlg, so the end
  // wait still runs on the owner's later calls.
  allWriteFlg = 1;
  allWriteStr.clear();
  while (writeLoop() == PROCESS_OUTPUTTING) {
  }
  allWriteFlg = 0;
  if (!allWriteStr.empty() && targetTextField) targetTextField->setHtmlText(allWriteStr);
}

// Drops the text and its progress but keeps registered colours, waits, speed and a pause.
// writeStart is needed again afterwards.
void TextWrite::clearText() {
  if (targetTextField) targetTextField->setText("");
  mojiCnt = 0;
  kaiCnt = 0;
  lineNum = 0;
  startFlg = 0;
  delayFlg = 0;
  delayFrameCnt = 0;
  outputCharacters.clear();
  lines.clear();
  colorMojis.clear();
  sizeMojis.clear();
}

// No counter moves while paused, so resuming continues inside the same wait.
void TextWrite::writePause() { pauseFlg = 1; }

void TextWrite::writeResume() { pauseFlg = 0; }

void TextWrite::setMachiKai(int frames) { kaiMachiFrame = frames <= 0 ? NO_WAIT : frames; }

// Keys are compared with single queue entries, so a string of several characters never matches.
void TextWrite::setMachi(const std::string& character, int frames) { machis[character] = frames <= 0 ? NO_WAIT : frames; }

void TextWrite::setMachiNoDisp(const std::string& character, int frames) {
  machiDummys[character] = frames <= 0 ? NO_WAIT : frames;
}

void TextWrite::setOwariMachi(double seconds) { delayFrameMax = roundHalfUp(GameContext::currentFps() * seconds); }

// Stops without reporting PROCESS_OUTPUT_END; the queue and mojiCnt stay as they are.
void TextWrite::turnOffWaitingTime() {
  startFlg = 0;
  delayFlg = 0;
}

std::string TextWrite::getLastChar() const {
  if (startFlg != 1 || delayFlg == 1) return {};
  if (mojiCnt < 0 || mojiCnt >= static_cast<int>(outputCharacters.size())) return {};
  // True when the next writeLoop call will take the character at mojiCnt: the count is full right
  // after writeStart, and one short of full otherwise. The result is thus the character about to
  // be handled, not the one last written.
  if (machiCnt != machiMax && machiCnt != machiMax - 1) return {};
  const std::string& c = outputCharacters[static_cast<size_t>(mojiCnt)];
  return c == BREAK ? std::string() : c;
}

void TextWrite::remove() {
  outputCharacters.clear();
  machis.clear();
  machiDummys.clear();
  clearColor();
  colorMojis.clear();
  sizeMojis.clear();
  lines.clear();
  if (targetTextField) targetTextField->setText("");
  // Nothing sets a field again, so the object cannot show text after this.
  targetTextField.reset();
  duumyTextField.reset();
}
