#include "platform/app/runtime.h"

#include <cairo.h>

#include <algorithm>

#include "platform/app/services.h"
#include "platform/core/log.h"
#include "platform/display/broadcast.h"
#include "platform/display/movie_clip.h"
#include "platform/display/raster_cache.h"
#include "platform/display/render.h"
#include "platform/library/library.h"

namespace rt {

namespace {
Runtime* g_current = nullptr;

// The tree depth first, parents before children.
void snapshotTree(const DisplayObjectPtr& o, std::vector<DisplayObjectPtr>& out) {
  out.push_back(o);
  if (!o->isContainer()) return;
  for (const auto& c : static_cast<DisplayObjectContainer&>(*o).children()) snapshotTree(c, out);
}
}  // namespace

Runtime* Runtime::current() { return g_current; }

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
  previous_ = g_current;
  g_current = this;
  clearRasterCache();
  if (options_.headless) {
    const int64_t start = options_.startWallMs ? options_.startWallMs : RealClock().wallMs();
    auto vc = std::make_unique<VirtualClock>(start);
    virtualClock_ = vc.get();
    clock_ = std::move(vc);
  } else {
    clock_ = std::make_unique<RealClock>();
  }
  stage_ = std::make_shared<Stage>(this);
  services_ = std::make_unique<Services>(*clock_, options_.headless);
  library_ = std::make_unique<Library>();
  frameRate_ = options_.frameRate;
  if (!options_.assetDir.empty()) {
    library_->loadDirectory(options_.assetDir);
    if (library_->frameRate() > 0) frameRate_ = library_->frameRate();
  }
}

Runtime::~Runtime() {
  // The tree goes first, while timers and services still exist for destructors that cancel.
  if (stage_) stage_->removeChildren();
  stage_.reset();
  services_.reset();
  timers_.clear();
  library_.reset();
  clearRasterCache();
  g_current = previous_;
}

void Runtime::setFrameRate(double fps) { frameRate_ = std::max(0.0, fps); }

Connection Runtime::addPoller(FramePhase p, std::function<void()> fn) {
  return pollers_.addEventListener(phaseName(p), [fn = std::move(fn)](Event&) { fn(); });
}

void Runtime::runPollers(FramePhase p) {
  Event e(phaseName(p));
  pollers_.dispatchEvent(e);
}

void Runtime::dispatchInput(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::PointerDown: stage_->pointerDown(e.x, e.y); break;
    case InputEvent::PointerMove: stage_->pointerMove(e.x, e.y); break;
    case InputEvent::PointerUp: stage_->pointerUp(e.x, e.y); break;
    case InputEvent::Key: stage_->keyDown(e.keyCode); break;
    case InputEvent::Text: stage_->textInput(e.text); break;
    case InputEvent::Activate: stage_->dispatchAppEvent(EventType::ACTIVATE); break;
    case InputEvent::Deactivate: stage_->dispatchAppEvent(EventType::DEACTIVATE); break;
    case InputEvent::Quit:
      stage_->dispatchAppEvent(EventType::EXITING);
      requestQuit(exitCode_);
      break;
  }
}

void Runtime::runTurn(bool tickWanted) {
  ++turns_;
  phase_ = FramePhase::Events;
  bool pressOrRelease = false;
  while (!input_.empty()) {
    // One press or release of the pointer a turn: handlers latch one code a frame, so a release
    // that came in the turn of its press waits, with everything behind it, for the next turn.
    const InputEvent::Kind kind = input_.front().kind;
    const bool edge = kind == InputEvent::PointerDown || kind == InputEvent::PointerUp;
    if (edge && pressOrRelease) break;
    pressOrRelease = pressOrRelease || edge;
    InputEvent e = std::move(input_.front());
    input_.pop_front();
    guarded("input", [&] { dispatchInput(e); });
  }
  runPollers(FramePhase::Events);
  if (services_->mixer) services_->mixer->poll();
  if (services_->extensions) services_->extensions->poll();
  const double eventsEnd = clock_->nowMs();

  phase_ = FramePhase::Timers;
  if (virtualClock_) virtualClock_->advanceFrame(frameRate_);
  timers_.fireDue(std::max(clock_->nowMs(), eventsEnd + 1));

  phase_ = FramePhase::Network;
  if (services_->http) {
    // Headless runs wait a little real time for loopback replies, so that they arrive within a few turns.
    const double wait = options_.headless && services_->http->pending() > 0 ? 3 : 0;
    services_->http->poll(wait);
  }
  runPollers(FramePhase::Network);

  if (tickWanted && frameRate_ > 0) {
    phase_ = FramePhase::Tick;
    tick();
  }

  phase_ = FramePhase::Render;
  if (presentHook) guarded("present", presentHook);
  phase_ = FramePhase::Idle;
}

void Runtime::tick() {
  ++ticks_;
  // Snapshot the clips on the display list first: children a timeline makes in this tick start at
  // their first frame and advance from the next tick.
  // The snapshot's buffer is kept from tick to tick; a nested tick finds it taken and makes its own.
  std::vector<DisplayObjectPtr> all = std::move(tickSnapshot_);
  all.clear();
  snapshotTree(stage_, all);
  for (auto& o : all) guardedCall("advanceFrame", [&] { o->advanceFrame(); });
  all.clear();  // the snapshot keeps nothing alive for the scripts and listeners
  tickSnapshot_ = std::move(all);
  detail::runAllPendingFrameScripts(pendingScripts_);
  detail::broadcastEnterFrame(enterFrames_);
}

void Runtime::render(cairo_t* cr, const Matrix& stageToDevice, double deviceScale) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  const uint32_t c = stage_->color;
  cairo_set_source_rgb(cr, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_matrix_t m{stageToDevice.a, stageToDevice.b, stageToDevice.c, stageToDevice.d, stageToDevice.tx, stageToDevice.ty};
  cairo_set_matrix(cr, &m);
  RenderContext ctx;
  ctx.cr = cr;
  ctx.deviceScale = deviceScale;
  ctx.rootToDevice = stageToDevice;
  ctx.drawnTarget = true;  // painted with the stage colour above
  renderTree(*stage_, ctx, true);
  cairo_restore(cr);
}

bool Runtime::screenshot(const std::string& path) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Stage::kDesignWidth, Stage::kDesignHeight);
  cairo_t* cr = cairo_create(surf);
  render(cr, Matrix{}, 1);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(surf, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surf);
  if (!ok) logLine("[rt] <ERROR> screenshot: cannot write " + path);
  return ok;
}

}  // namespace rt
