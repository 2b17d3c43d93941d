/*
 * Fetches a page over HTTP and draws its title and links as a card on the stage. loadURL stops the
 * request in flight, sends the new one and returns; the reply is later parsed into page_, drawn
 * and then reported to the handlers. A tapped row first asks the LocationChanging handler, which
 * can cancel, and otherwise loads its address the same way. life_ guards the callbacks that may
 * outlive the view, and after dispose no further load is accepted.
 */
#include "services/DesktopWebView.h"

#include <regex>

#include "context/GameContext.h"
#include "platform/app/runtime.h"
#include "platform/app/services.h"
#include "platform/net/url_parts.h"
#include "platform/sys/url.h"
#include "platform/text/text_field.h"

namespace {

constexpr uint32_t kPaper = 0xf2ebde, kInk = 0x2b2e36, kWood = 0x5a3e2b, kTeal = 0x005752;

// Looked up on each use and null when there is no runtime, so callers must test it.
rt::HttpClient* http() {
  auto* r = GameContext::currentRuntime();
  return r ? r->services().http.get() : nullptr;
}

std::string decodeEntities(std::string s) {
  // The ampersand comes last, so "&amp;lt;" ends as the text "&lt;" and is not decoded a second
  // time.
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
  for (const auto& [from, to] : kEntities)
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += std::string_view(to).size())
      s.replace(at, std::string_view(from).size(), to);
  return s;
}

// Tags dropped, blanks and line ends folded into single blanks, trimmed.
std::string plainText(const std::string& markup) {
  std::string out;
  bool inTag = false, blank = false;
  for (char c : markup) {
    if (c == '<') inTag = true;
    if (!inTag) {
      if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
        // A blank is only noted here and written before the next visible character, so leading and
        // trailing ones vanish and a run becomes one.
        blank = !out.empty();
      } else {
        if (blank) out += ' ';
        blank = false;
        out += c;
      }
    }
    if (c == '>') inTag = false;
  }
  // Decoded after the tags are gone, so an escaped "<" in the text is not taken for the start of a
  // tag.
  return decodeEntities(out);
}

std::shared_ptr<rt::TextField> label(const std::string& text, double x, double y, double w, double h, double size,
                                     uint32_t color, rt::TextAlign align) {
  auto field = std::make_shared<rt::TextField>();
  field->x = x;
  field->y = y;
  field->setWidth(w);
  field->setHeight(h);
  field->wordWrap = true;
  field->multiline = true;
  field->mouseEnabled = false;
  rt::TextFormat format;
  format.size = size;
  format.color = color;
  format.align = align;
  field->defaultTextFormat = format;
  field->setText(text);  // plain text: a page's markup never reaches the field as markup
  return field;
}

}  // namespace

DesktopWebView::Page DesktopWebView::parse(const std::string& html, const std::string& pageUrl) {
  Page page;
  static const std::regex title(R"(<title[^>]*>([\s\S]*?)</title>)", std::regex::icase);
  static const std::regex link(R"re(<a\s[^>]*href\s*=\s*"([^"]*)"[^>]*>([\s\S]*?)</a>)re", std::regex::icase);
  std::smatch m;
  if (std::regex_search(html, m, title)) page.title = plainText(m[1].str());
  const auto base = rt::parseUrl(pageUrl);
  for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
    std::string href = decodeEntities((*it)[1].str());
    // A path from the root gets the page's scheme, host and port in front: "/apps" on a page at
    // port 8080 keeps ":8080". Other relative forms go to the check below unchanged.
    if (href.starts_with("/") && !href.starts_with("//") && base)
      href = base->scheme + "://" + base->host + (base->port.empty() ? "" : ":" + base->port) + href;
    if (!rt::isOpenableUrl(href)) continue;
    page.links.emplace_back(href, plainText((*it)[2].str()));
  }
  return page;
}

DesktopWebView::DesktopWebView() : card_(std::make_shared<rt::Sprite>()) {
  card_->name = "webView";
  if (auto* r = GameContext::currentRuntime()) r->stage().addChild(card_);
  redraw();
}

DesktopWebView::~DesktopWebView() { dispose(); }

void DesktopWebView::setViewPort(const rt::Rect& device) {
  rect_ = device;
  placeCard();
  redraw();
}

void DesktopWebView::setVisible(bool visible) {
  visible_ = visible;
  placeCard();
}

void DesktopWebView::placeCard() {
  if (!card_) return;
  card_->x = rect_.x;
  card_->y = rect_.y;
  // A negative y counts as parked off the screen and hides the card whatever visible_ says.
  card_->visible = visible_ && rect_.y >= 0 && !disposed_;
  // Above the app's drawing, as a native view floats.
  if (card_->visible && card_->parent()) card_->parent()->addChild(card_);
}

bool DesktopWebView::loadURL(const std::string& url) {
  rt::HttpClient* client = http();
  if (disposed_ || !client || !rt::isOpenableUrl(url)) return false;
  // Clears the old request first, so its id and loading flag cannot mix with those of the new one.
  // True from here on means only that the request was sent; the outcome comes as an event.
  stop();
  location_ = url;
  loading_ = true;
  page_ = {};
  redraw();
  std::weak_ptr<int> alive = life_;
  rt::HttpRequest request{rt::HttpMethod::Get, url, {}, kTimeoutMs};
  request.maxBodyBytes = kMaxPageBytes;
  requestId_ = client->send(std::move(request), [this, alive, url](const rt::HttpResult& result) {
    // An aborted request must not touch the state: stop() has already reset it, and a newer
    // request may own requestId_ and loading_ by now.
    if (!alive.lock() || result.outcome == rt::HttpOutcome::Aborted) return;
    requestId_ = 0;
    loading_ = false;
    if (!result.ok()) {
      redraw();
      dispatch(Event::Error, url);
      return;
    }
    page_ = parse(result.body, url);
    redraw();
    dispatch(Event::LocationChanged, url);
    dispatch(Event::Complete, url);
  });
  return true;
}

void DesktopWebView::stop() {
  if (requestId_ != 0)
    if (rt::HttpClient* client = http()) client->abort(requestId_);
  requestId_ = 0;
  loading_ = false;
}

void DesktopWebView::setHandler(Event kind, Handler handler) {
  if (handler)
    handlers_[kind] = std::move(handler);
  else
    handlers_.erase(kind);
}

void DesktopWebView::dispatch(Event kind, const std::string& location) {
  auto it = handlers_.find(kind);
  if (it == handlers_.end()) return;
  // Copied because the handler may replace or erase its own entry in handlers_ while it runs.
  Handler handler = it->second;
  WebEvent e{kind, location};
  handler(e);
}

void DesktopWebView::tapLink(std::size_t index) {
  if (index >= page_.links.size()) return;
  // A copy, not a reference: loadURL() empties page_ before it has finished using the address, and
  // the handler may change the page too.
  const std::string address = page_.links[index].first;
  std::weak_ptr<int> alive = life_;
  auto it = handlers_.find(Event::LocationChanging);
  WebEvent e{Event::LocationChanging, address};
  if (it != handlers_.end()) {
    Handler handler = it->second;
    handler(e);
  }
  // The handler may have destroyed the view, so the token is tested before any member is used
  // again.
  if (!alive.lock() || e.cancelled) return;
  loadURL(address);
}

void DesktopWebView::dispose() {
  if (disposed_) return;
  // Set before the clean-up, so a repeated call, such as the destructor's after an explicit
  // dispose, returns at once.
  disposed_ = true;
  stop();
  handlers_.clear();
  if (card_) {
    card_->removeAllListeners();
    if (card_->parent()) card_->parent()->removeChild(card_.get());
  }
}

void DesktopWebView::redraw() {
  if (!card_ || disposed_) return;
  card_->removeChildren();
  card_->graphics.clear();
  const double w = std::max(0.0, rect_.width), h = std::max(0.0, rect_.height);
  if (w < 40 || h < 40) return;
  card_->graphics.lineStyle(4, kWood);
  card_->graphics.beginFill(kPaper);
  card_->graphics.drawRoundRect(0, 0, w, h, 24);
  card_->graphics.endFill();
  // Without a title the card stays blank once loading ends, and no link rows are drawn.
  if (loading_ || page_.title.empty()) {
    card_->addChild(label(loading_ ? "読み込み中…" : "", 20, h / 2 - 20, w - 40, 44, 26, kInk, rt::TextAlign::Center));
    return;
  }
  card_->addChild(label(page_.title, 20, 20, w - 40, 80, 28, kInk, rt::TextAlign::Center));
  card_->graphics.lineStyle(2, kWood, 0.6);
  card_->graphics.moveTo(24, 92);
  card_->graphics.lineTo(w - 24, 92);
  double y = 112;
  // With h = 400, 3 links get the full 72 (276 / 3 = 92 is cut), while 10 links get 27.6 each and
  // end at 388, inside the h - 8 limit. The max avoids dividing by zero on a page without links.
  const double rowH = std::min(72.0, (h - 124) / std::max<std::size_t>(1, page_.links.size()));
  std::weak_ptr<int> alive = life_;
  for (std::size_t i = 0; i < page_.links.size() && y + rowH <= h - 8; ++i, y += rowH) {
    auto row = std::make_shared<rt::Sprite>();
    row->name = "link" + std::to_string(i + 1);
    row->x = 20;
    row->y = y;
    row->graphics.lineStyle(3, kTeal);
    row->graphics.beginFill(0xffffff, 0.55);
    row->graphics.drawRoundRect(0, 4, w - 40, rowH - 12, (rowH - 12));
    row->graphics.endFill();
    row->addChild(label(page_.links[i].second, 16, (rowH - 12) / 2 - 12, w - 72, 40, 24, kTeal, rt::TextAlign::Center));
    row->addEventListener(rt::EventType::CLICK, [this, alive, i](rt::Event&) {
      if (alive.lock()) tapLink(i);
    });
    card_->addChild(row);
  }
}
