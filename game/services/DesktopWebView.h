#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/sprite.h"
#include "platform/net/http_client.h"
#include "services/NativeWebView.h"

// The desktop's web view: it GETs the page through the HTTP client (at most kMaxPageBytes), takes
// its <title> and its http and https links, and draws a card with them in plain text fields over
// the stage, at the view's rectangle (the desktop's device pixels are stage units). A failure, a
// time-out or a status outside 2xx is the view's error event. A tapped link raises location
// changing with its address, and the view goes there unless a handler cancels it. A view that is
// hidden or parked above the screen is not drawn.
class DesktopWebView : public NativeWebView {
 public:
  static constexpr std::size_t kMaxPageBytes = 256 * 1024;
  static constexpr double kTimeoutMs = 10000;

  struct Page {
    std::string title;
    std::vector<std::pair<std::string, std::string>> links;  // address, text
  };
  // Reads a page's title and links; entities decoded, tags dropped, only http and https links
  // (root-relative ones resolved against `pageUrl`).
  static Page parse(const std::string& html, const std::string& pageUrl);

  DesktopWebView();
  ~DesktopWebView() override;

  void setViewPort(const rt::Rect& device) override;
  rt::Rect viewPort() const override { return rect_; }
  void setVisible(bool visible) override;
  bool visible() const override { return visible_; }
  bool loadURL(const std::string& url) override;
  void stop() override;
  std::string title() const override { return page_.title; }
  std::string location() const override { return location_; }
  void setHandler(Event kind, Handler handler) override;
  void dispose() override;

  // The drawn card (for tests and the driver): its link rows are named "link1", "link2", ...
  const std::shared_ptr<rt::Sprite>& card() const { return card_; }
  // A tap on the link row (as the card's own touch handler does).
  void tapLink(std::size_t index);

 private:
  void dispatch(Event kind, const std::string& location);
  void redraw();
  void placeCard();

  rt::Rect rect_;
  bool visible_ = true;
  bool loading_ = false;
  bool disposed_ = false;
  std::string location_;
  Page page_;
  rt::HttpRequestId requestId_ = 0;
  std::map<Event, Handler> handlers_;
  std::shared_ptr<rt::Sprite> card_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
