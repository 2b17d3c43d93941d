/*
 * Keeps a text as formatted runs and measures, draws and edits it through one Pango layout. The
 * runs are the source: textChanged() derives the plain text and the run offsets from them and
 * marks the layout stale, and relayout() brings it up to date before it is read. Typed and pasted
 * text goes through insertByPlayer, which splices it into the runs and ends in afterEdit, as
 * backspace does. Positions inside are byte offsets into the UTF-8 text, while the public caret
 * index and length count characters.
 */
#include "platform/text/text_field.h"

#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/timer.h"
#include "platform/display/paint.h"
#include "platform/display/stage.h"
#include "platform/text/fonts.h"

namespace rt {

namespace {

// Space between the box edge and the text on each side: sizes add it twice, and pointer positions
// take it off.
constexpr double kGutter = 2;
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
// Differs from the code of the letter V alone, so that key doesn't paste.
constexpr int kPaste = 0x10000 | 'V';
constexpr double kCaretBlinkMs = 500;

// One reader shared by all fields. As a function-local static it is constructed at first use,
// whatever the order of static initialisation.
TextField::ClipboardReader& clipboardReader() {
  static TextField::ClipboardReader reader;
  return reader;
}

double px(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

// "\r\n" and "\r" become "\n"; invalid UTF-8 becomes U+FFFD.
std::string normalisePlain(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return validUtf8(out);
}

// Code points of the restrict pattern, each flagged when it came after a backslash.
struct PatternChar {
  uint32_t cp;
  bool literal;
};

// Characters and ranges are checked from left to right and the last match decides, while '^'
// switches between allowing and refusing. With "A-Z^Q", Q is first allowed by the range and then
// refused. An empty pattern allows everything.
bool allowedByRestrict(const std::string& pattern, uint32_t c) {
  if (pattern.empty()) return true;
  std::vector<PatternChar> pcs;
  for (const char* p = pattern.c_str(); *p; p = g_utf8_next_char(p)) {
    const uint32_t cp = g_utf8_get_char(p);
    // A backslash at the very end has nothing to escape and stands for itself.
    if (cp == '\\' && p[1]) {
      p = g_utf8_next_char(p);
      pcs.push_back({g_utf8_get_char(p), true});
    } else {
      pcs.push_back({cp, false});
    }
  }
  // A pattern that opens with '^' starts from "allowed": "^0-9" lets through whatever is not a
  // digit.
  const bool startsExcluding = !pcs.empty() && !pcs[0].literal && pcs[0].cp == '^';
  bool include = true, result = startsExcluding;
  for (size_t i = 0; i < pcs.size(); ++i) {
    if (!pcs[i].literal && pcs[i].cp == '^') {
      include = !include;
      continue;
    }
    uint32_t lo = pcs[i].cp, hi = lo;
    // A '-' makes a range only between two characters; first, last or escaped it stands for
    // itself.
    if (i + 2 < pcs.size() && !pcs[i + 1].literal && pcs[i + 1].cp == '-') {
      hi = pcs[i + 2].cp;
      i += 2;
      // A range written backwards, "z-a", means the same as "a-z".
      if (hi < lo) std::swap(lo, hi);
    }
    if (c >= lo && c <= hi) result = include;
  }
  return result;
}

}  // namespace

// The state behind a field. plain and runStart are derived from runs, so after a change to runs
// textChanged() has to be called before they are used again.
struct TextField::Impl {
  std::vector<TextRun> runs;
  std::string plain;
  std::vector<size_t> runStart;  // byte offset of each run in plain
  TextAlign align = TextAlign::Left;
  double leading = 0;

  // Has to stay on a character boundary, since editing and Pango take it as an index into the
  // UTF-8 text.
  size_t caret = 0;  // byte offset in plain
  double scrollX = 0;
  // When the blinking last restarted; setting it to now shows the caret at once.
  double caretEpoch = 0;
  ScopedConnection pressConn, keyConn, textConn, stagePressConn;

  // Built on demand by relayout(), which const measuring methods call too, hence mutable.
  mutable PangoLayout* layout = nullptr;
  mutable bool textDirty = true;
  mutable double descSize = -1;
  mutable bool descBold = false;

  ~Impl() {
    if (layout) g_object_unref(layout);
  }

  uint32_t colourAt(size_t byteOffset, uint32_t fallback) const {
    // Finds the first run that starts after the offset; the one before it holds the offset. With
    // starts 0, 5 and 9, offset 6 finds the 9 and so yields the second run.
    auto it = std::upper_bound(runStart.begin(), runStart.end(), byteOffset);
    if (it == runStart.begin()) return fallback;
    return runs[static_cast<size_t>(it - runStart.begin()) - 1].format.color;
  }

  // The runs with [from, to) of the plain text left out and `insert` put in at `from`.
  void splice(size_t from, size_t to, const std::string& insert, const CharFormat& format) {
    // For runs "abc" and "def", from 2, to 4 and insert "X": the first run gives "ab" and then
    // "X", the second drops its first character and gives "ef". plain still holds the old text
    // afterwards; the callers go on to afterEdit().
    std::vector<TextRun> out;
    size_t pos = 0;
    bool inserted = false;
    for (const TextRun& r : runs) {
      const size_t end = pos + r.text.size();
      const std::string_view t(r.text);
      if (pos < from) appendRun(out, t.substr(0, std::min(end, from) - pos), r.format);
      // At a boundary between runs the text goes in before the run that starts there. The flag
      // keeps it from going in twice.
      if (!inserted && from >= pos && from < end) {
        appendRun(out, insert, format);
        inserted = true;
      }
      if (end > to) appendRun(out, t.substr(std::max(pos, to) - pos), r.format);
      pos = end;
    }
    // Reached when `from` is the end of the text or there are no runs.
    if (!inserted) appendRun(out, insert, format);
    runs = std::move(out);
  }
};

// The listeners are added whatever the type; the handlers check for Input themselves, so the type
// can change later.
TextField::TextField() : impl_(std::make_unique<Impl>()) {
  impl_->pressConn = addEventListener(EventType::MOUSE_DOWN, [this](Event& e) { onPress(e); });
  impl_->keyConn = addEventListener(EventType::KEY_DOWN, [this](Event& e) { onKey(e); });
  impl_->textConn = addEventListener("textInput", [this](Event& e) { onTextInput(e); });
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
TextField::~TextField() = default;

void TextField::setClipboardReader(ClipboardReader reader) { clipboardReader() = std::move(reader); }

std::string TextField::text() const { return impl_->plain; }

int TextField::length() const {
  return static_cast<int>(g_utf8_strlen(impl_->plain.c_str(), static_cast<gssize>(impl_->plain.size())));
}

void TextField::replaceRuns(std::vector<TextRun> runs, TextAlign align, double leading) {
  impl_->runs = std::move(runs);
  impl_->align = align;
  impl_->leading = leading;
  textChanged();
  // Has to follow textChanged(), which sets the new length of plain.
  impl_->caret = impl_->plain.size();
  impl_->scrollX = 0;
  applyAutoSize();
}

void TextField::setText(const std::string& plain) {
  std::vector<TextRun> runs;
  appendRun(runs, normalisePlain(plain), defaultTextFormat.charFormat());
  replaceRuns(std::move(runs), defaultTextFormat.align, defaultTextFormat.leading);
}

// Unlike setText, this leaves the caret and the existing formats alone.
void TextField::appendText(const std::string& plain) {
  appendRun(impl_->runs, normalisePlain(plain), defaultTextFormat.charFormat());
  textChanged();
  applyAutoSize();
}

std::string TextField::htmlText() const {
  return writeMarkup(impl_->runs, impl_->align, defaultTextFormat.charFormat());
}

void TextField::setHtmlText(const std::string& html) {
  // Markup without a valid align attribute falls back to the default alignment.
  ParsedMarkup m = parseMarkup(validUtf8(html), defaultTextFormat.charFormat());
  replaceRuns(std::move(m.runs), m.align.value_or(defaultTextFormat.align), defaultTextFormat.leading);
}

void TextField::setTextFormat(const TextFormat& f) {
  defaultTextFormat = f;
  for (TextRun& r : impl_->runs) r.format = f.charFormat();
  // Runs that differed may now be equal, so they are appended afresh to merge them.
  std::vector<TextRun> merged;
  for (const TextRun& r : impl_->runs) appendRun(merged, r.text, r.format);
  impl_->runs = std::move(merged);
  impl_->align = f.align;
  impl_->leading = f.leading;
  textChanged();
  applyAutoSize();
}

// For runs "ab" and "cde", plain becomes "abcde" and runStart 0, 2. The layout is only marked
// stale here, so several changes in a row cost one layout.
void TextField::textChanged() {
  impl_->plain.clear();
  impl_->runStart.clear();
  for (const TextRun& r : impl_->runs) {
    impl_->runStart.push_back(impl_->plain.size());
    impl_->plain += r.text;
  }
  impl_->caret = std::min(impl_->caret, impl_->plain.size());
  impl_->textDirty = true;
}

void TextField::setAutoSize(AutoSize a) {
  autoSize = a;
  applyAutoSize();
}

void TextField::setWidth(double w) {
  boxW_ = std::max(0.0, w);
  // With word wrap the width decides the line breaks and with them the height.
  if (wordWrap) applyAutoSize();
}

void TextField::setHeight(double h) { boxH_ = std::max(0.0, h); }

// Text and attributes are set again only when marked stale, the base font only when it differs.
// Width, wrapping and spacing are passed on at each call, as wordWrap and the box can change
// without setting a flag.
void TextField::relayout() const {
  Impl& m = *impl_;
  if (!m.layout) {
    m.layout = pango_layout_new(fonts::context());
    m.textDirty = true;
  }
  PangoLayout* l = m.layout;
  if (m.descSize != defaultTextFormat.size || m.descBold != defaultTextFormat.bold) {
    // The base font: what an empty text measures with.
    PangoFontDescription* fd = fonts::description(defaultTextFormat.size, defaultTextFormat.bold);
    pango_layout_set_font_description(l, fd);
    pango_font_description_free(fd);
    m.descSize = defaultTextFormat.size;
    m.descBold = defaultTextFormat.bold;
  }
  if (m.textDirty) {
    pango_layout_set_text(l, m.plain.c_str(), static_cast<int>(m.plain.size()));
    PangoAttrList* attrs = pango_attr_list_new();
    for (size_t i = 0; i < m.runs.size(); ++i) {
      const CharFormat& f = m.runs[i].format;
      const auto start = static_cast<guint>(m.runStart[i]);
      const auto end = static_cast<guint>(m.runStart[i] + m.runs[i].text.size());
      // Colour channels have 16 bits in Pango: times 257 stretches 0xff to 0xffff exactly.
      PangoAttribute* a[] = {
          pango_attr_size_new_absolute(static_cast<int>(std::lround(f.size * PANGO_SCALE))),
          pango_attr_weight_new(f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL),
          // Drawing colours the runs itself; the colour keeps runs of other colours apart.
          pango_attr_foreground_new(static_cast<guint16>(((f.color >> 16) & 0xff) * 257),
                                    static_cast<guint16>(((f.color >> 8) & 0xff) * 257),
                                    static_cast<guint16>((f.color & 0xff) * 257)),
      };
      for (PangoAttribute* at : a) {
        at->start_index = start;
        at->end_index = end;
        // The list takes ownership of the attribute, so it is not freed here.
        pango_attr_list_insert(attrs, at);
      }
    }
    pango_layout_set_attributes(l, attrs);
    // The layout keeps its own reference to the list.
    pango_attr_list_unref(attrs);
    m.textDirty = false;
  }
  // Lines are laid out flush left; drawing places each line by the alignment.
  pango_layout_set_alignment(l, PANGO_ALIGN_LEFT);
  if (wordWrap) {
    // A box 204 wide leaves 200 pixels, or 204800 Pango units. The minimum of one pixel matters
    // because a negative width would switch wrapping off.
    pango_layout_set_width(l, static_cast<int>(std::max(1.0, boxW_ - 2 * kGutter) * PANGO_SCALE));
    pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
  } else {
    pango_layout_set_width(l, -1);
  }
  pango_layout_set_spacing(l, static_cast<int>(std::lround(m.leading * PANGO_SCALE)));
}

double TextField::textWidth() const {
  relayout();
  int widest = 0;
  for (GSList* it = pango_layout_get_lines_readonly(impl_->layout); it; it = it->next) {
    PangoRectangle logical;
    pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(it->data), nullptr, &logical);
    widest = std::max(widest, logical.width);
  }
  return px(widest);
}

double TextField::textHeight() const {
  // The layout gives even an empty text the height of one line, so zero has to be returned
  // separately. applyAutoSize asks the layout itself to keep that line.
  if (impl_->plain.empty()) return 0;
  relayout();
  PangoRectangle logical;
  pango_layout_get_extents(impl_->layout, nullptr, &logical);
  return px(logical.height);
}

int TextField::numLines() const {
  relayout();
  return pango_layout_get_line_count(impl_->layout);
}

std::string TextField::getLineText(int line) const {
  relayout();
  PangoLayoutLine* l = pango_layout_get_line_readonly(impl_->layout, line);
  // Pango returns null for a line number out of range, which gives an empty string.
  if (!l) return {};
  // Start and length are in bytes, and the length leaves out the line break.
  return impl_->plain.substr(static_cast<size_t>(l->start_index), static_cast<size_t>(l->length));
}

void TextField::applyAutoSize() {
  if (autoSize == AutoSize::None) return;
  relayout();
  PangoRectangle logical;
  pango_layout_get_extents(impl_->layout, nullptr, &logical);  // an empty text keeps one line's height
  const double w = textWidth() + 2 * kGutter, h = px(logical.height) + 2 * kGutter;
  if (!wordWrap) {
    // Taken before boxW_ is overwritten. When a box grows from 100 to 140, Center moves x left by
    // 20 and Right by 40, so the middle or the right edge stays put; Left leaves x alone. scaleX
    // turns the local growth into the parent's units.
    const double grow = w - boxW_;
    if (autoSize == AutoSize::Center) x -= grow / 2 * scaleX;
    if (autoSize == AutoSize::Right) x -= grow * scaleX;
    boxW_ = w;
  }
  boxH_ = h;
}

int TextField::caretIndex() const {
  return static_cast<int>(g_utf8_pointer_to_offset(impl_->plain.c_str(), impl_->plain.c_str() + impl_->caret));
}

void TextField::setCaretIndex(int index) {
  // Clamped in characters first, so that the walk to the byte offset can't leave the string.
  const int n = std::clamp(index, 0, length());
  impl_->caret = static_cast<size_t>(g_utf8_offset_to_pointer(impl_->plain.c_str(), n) - impl_->plain.c_str());
  impl_->caretEpoch = nowMs();
}

bool TextField::hasFocus() {
  Stage* s = stage();
  return s && s->focus().get() == this;
}

Rect TextField::contentBounds() const { return {0, 0, boxW_, boxH_}; }

bool TextField::hitContent(double lx, double ly) const { return lx >= 0 && ly >= 0 && lx < boxW_ && ly < boxH_; }

namespace {

// Where a line of the given width starts inside the box: by the alignment, a line wider than the box at
// the left edge.
double lineOffset(TextAlign align, double avail, double lineWidth) {
  // With 200 available, a line of 120 starts at 40 when centred, at 80 when right-aligned and at 0
  // otherwise.
  const double free = avail - lineWidth;
  if (free <= 0) return 0;
  return align == TextAlign::Center ? free / 2 : align == TextAlign::Right ? free : 0;
}

}  // namespace

void TextField::drawContent(RenderContext& ctx) {
  cairo_t* cr = ctx.cr;
  if (background) {
    setSourceColour(cr, backgroundColor, 1, ctx);
    cairo_rectangle(cr, 0, 0, boxW_, boxH_);
    cairo_fill(cr);
  }
  if (border) {
    setSourceColour(cr, borderColor, 1, ctx);
    cairo_set_line_width(cr, 1);
    // A stroke is centred on its path, so the half-pixel inset makes the one-pixel border fill the
    // outermost pixels of the box.
    cairo_rectangle(cr, 0.5, 0.5, boxW_ - 1, boxH_ - 1);
    cairo_stroke(cr);
  }
  relayout();
  Impl& m = *impl_;
  const double avail = boxW_ - 2 * kGutter;
  const bool editing = type == TextFieldType::Input && hasFocus();
  // Focus set by code doesn't pass through onPress, so the watch is started here too.
  if (editing) watchFocusLoss();

  // Single-line input keeps the caret in view by scrolling sideways.
  PangoRectangle caretPos{};
  int caretLine = 0;
  if (editing) {
    int xpos = 0;
    pango_layout_get_cursor_pos(m.layout, static_cast<int>(m.caret), &caretPos, nullptr);
    pango_layout_index_to_line_x(m.layout, static_cast<int>(m.caret), 0, &caretLine, &xpos);
  }
  if (editing && !wordWrap && !multiline) {
    PangoRectangle lineLogical;
    pango_layout_line_get_extents(pango_layout_get_line_readonly(m.layout, caretLine), nullptr, &lineLogical);
    const double cx = lineOffset(m.align, avail, px(lineLogical.width)) + px(caretPos.x);
    // One pixel is kept for the caret itself. With 100 available and the caret at 150, scrollX
    // becomes 51 and the caret shows at 99. Back at 30 it would lie left of the view, so scrollX
    // becomes 30.
    if (cx - m.scrollX > avail - 1) m.scrollX = cx - (avail - 1);
    if (cx - m.scrollX < 0) m.scrollX = cx;
  } else {
    m.scrollX = 0;
  }

  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, boxW_, boxH_);
  cairo_clip(cr);
  PangoLayoutIter* it = pango_layout_get_iter(m.layout);
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
    // A null run marks the end of a line. `continue` jumps to the loop condition, so the iterator
    // still advances.
    if (!run) continue;
    PangoRectangle lineLogical, runLogical;
    pango_layout_iter_get_line_extents(it, nullptr, &lineLogical);
    pango_layout_iter_get_run_extents(it, nullptr, &runLogical);
    const double ox = kGutter - m.scrollX + lineOffset(m.align, avail, px(lineLogical.width));
    // The offset is a byte index into plain. Since the colour attribute splits the items, one
    // colour holds for the whole run.
    setSourceColour(cr, m.colourAt(static_cast<size_t>(run->item->offset), defaultTextFormat.color), 1, ctx);
    cairo_move_to(cr, ox + px(runLogical.x), kGutter + px(pango_layout_iter_get_baseline(it)));
    pango_cairo_show_glyph_string(cr, run->item->analysis.font, run->glyphs);
  } while (pango_layout_iter_next_run(it));
  pango_layout_iter_free(it);

  // Shown for the first 500 ms of each second since caretEpoch, hidden for the rest.
  if (editing && std::fmod(nowMs() - m.caretEpoch, 2 * kCaretBlinkMs) < kCaretBlinkMs) {
    PangoRectangle lineLogical;
    pango_layout_line_get_extents(pango_layout_get_line_readonly(m.layout, caretLine), nullptr, &lineLogical);
    const double cx = kGutter - m.scrollX + lineOffset(m.align, avail, px(lineLogical.width)) + px(caretPos.x);
    setSourceColour(cr, defaultTextFormat.color, 1, ctx);
    cairo_rectangle(cr, std::floor(cx), kGutter + px(caretPos.y), 1, std::max(1.0, px(caretPos.height)));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void TextField::onPress(Event& e) {
  if (type != TextFieldType::Input || e.target.get() != this) return;
  Stage* s = stage();
  if (!s) return;
  s->setFocus(shared_from_this());

  // The caret goes to the pressed point.
  relayout();
  Impl& m = *impl_;
  const Point lp = globalToLocal({e.stageX, e.stageY});
  const double avail = boxW_ - 2 * kGutter;
  const int py = static_cast<int>((lp.y - kGutter) * PANGO_SCALE);
  PangoLayoutIter* it = pango_layout_get_iter(m.layout);
  PangoLayoutLine* line = nullptr;
  double lineWidth = 0;
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    line = pango_layout_iter_get_line_readonly(it);
    lineWidth = px(logical.width);
    // Stops at the first line whose bottom lies below the press. A press above the text thus picks
    // the first line, one below it the last.
    if (py < logical.y + logical.height) break;
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  if (line) {
    // Undoes the shift drawContent applies to a line: gutter, scrolling and alignment.
    const double lx = lp.x - kGutter + m.scrollX - lineOffset(m.align, avail, lineWidth);
    int index = 0, trailing = 0;
    pango_layout_line_x_to_index(line, static_cast<int>(lx * PANGO_SCALE), &index, &trailing);
    const char* p = m.plain.c_str() + index;
    // trailing is above zero when the press fell on the far half of a character; the caret then
    // goes behind it.
    for (; trailing > 0 && *p; --trailing) p = g_utf8_next_char(p);
    m.caret = static_cast<size_t>(p - m.plain.c_str());
  }
  m.caretEpoch = nowMs();

  watchFocusLoss();
}

// Focus given by a tap or by code ends with a press anywhere else.
void TextField::watchFocusLoss() {
  Impl& m = *impl_;
  Stage* s = stage();
  // May be called at each frame or key, since a live connection is kept and not doubled.
  if (m.stagePressConn.connected() || !s) return;
  // Held weakly, so that the stage's own listener doesn't keep the stage alive.
  std::weak_ptr<DisplayObject> stageRef = s->shared_from_this();
  m.stagePressConn = s->addEventListener(EventType::MOUSE_DOWN, [this, stageRef](Event& ev) {
    if (ev.target.get() == this) return;
    // The focus may have moved on by now; it is cleared only if this field still has it.
    if (auto st = std::static_pointer_cast<Stage>(stageRef.lock()); st && st->focus().get() == this) st->setFocus(nullptr);
    impl_->stagePressConn.disconnect();
  });
}

void TextField::onKey(Event& e) {
  if (type != TextFieldType::Input || e.target.get() != this || !hasFocus()) return;
  watchFocusLoss();
  Impl& m = *impl_;
  switch (e.keyCode) {
    case kBackspace: {
      if (m.caret == 0) return;
      const char* start = m.plain.c_str();
      // Steps back one whole character, which may be several bytes: three for a kana.
      const auto prev = static_cast<size_t>(g_utf8_find_prev_char(start, start + m.caret) - start);
      m.splice(prev, m.caret, {}, defaultTextFormat.charFormat());
      m.caret = prev;
      afterEdit();
      break;
    }
    case kEnter:
      if (multiline) insertByPlayer("\n");
      break;
    case kPaste: {
      const ClipboardReader& read = clipboardReader();
      if (!read) {
        logLine("[rt] text: paste ignored, no clipboard reader is wired");
        return;
      }
      std::optional<std::string> clip;
      // The reader is supplied from outside; whatever it throws is logged and ends the paste here,
      // not in the event dispatch.
      try {
        clip = read();
      } catch (...) {
        logLine("[rt] <ERROR> text: the clipboard reader failed");
        return;
      }
      if (!clip || clip->empty()) return;
      std::string t = normalisePlain(*clip);
      // A single-line field joins the lines: "a\nb" goes in as "ab". Removing single bytes can't
      // split a character, since '\n' doesn't occur inside a multi-byte sequence.
      if (!multiline) t.erase(std::remove(t.begin(), t.end(), '\n'), t.end());
      insertByPlayer(t);
      break;
    }
    default: break;
  }
}

void TextField::onTextInput(Event& e) {
  if (type != TextFieldType::Input || e.target.get() != this || !hasFocus()) return;
  watchFocusLoss();
  insertByPlayer(validUtf8(e.text));
}

// Applies maxChars, multiline and restrict to what the player enters; setText and appendText don't
// pass through here.
void TextField::insertByPlayer(const std::string& utf8) {
  // -1 means no limit. With maxChars 10 and 8 characters present, room is 2, so a longer text is
  // cut after two accepted characters.
  int room = maxChars > 0 ? std::max(0, maxChars - length()) : -1;
  std::string accepted;
  for (const char* p = utf8.c_str(); *p && room != 0; p = g_utf8_next_char(p)) {
    const uint32_t c = g_utf8_get_char(p);
    // A line break needs a multiline field but no entry in the restrict pattern; other control
    // characters, tab included, are dropped.
    if (c == '\n' ? !multiline : (c < 0x20 || c == 0x7f)) continue;
    if (c != '\n' && !allowedByRestrict(restrict, c)) continue;
    accepted.append(p, static_cast<size_t>(g_utf8_next_char(p) - p));
    if (room > 0) --room;
  }
  if (accepted.empty()) return;
  Impl& m = *impl_;
  m.splice(m.caret, m.caret, accepted, defaultTextFormat.charFormat());
  // Counted in bytes. plain is still the old text here; afterEdit() brings it in line.
  m.caret += accepted.size();
  afterEdit();
}

// Expects the runs already spliced and the caret already at its place in the new text.
void TextField::afterEdit() {
  const size_t caret = impl_->caret;
  textChanged();
  impl_->caret = caret;
  applyAutoSize();
  impl_->caretEpoch = nowMs();
  // Sent last, so that listeners see the new text, caret and box size.
  Event change(EventType::CHANGE, true);
  bubble(change, shared_from_this());
}

}  // namespace rt
