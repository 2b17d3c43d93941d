/*
 * Shows the runtime on the desktop through SDL and Cairo. pumpEvents turns SDL events into runtime
 * input in stage coordinates, while present draws the stage into a streaming texture; both rely on
 * the scale and margins that updateFit last computed. The constructor installs present as the
 * runtime's presentHook. runWindowed paces the loop: it sleeps inside pumpEvents and takes the
 * hook away for turns that carry no frame.
 */
#include "platform/app/window.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/app/runtime.h"
#include "platform/core/log.h"

namespace rt {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texW = 0, texH = 0;
  // Drawable size in pixels; winW and winH below are in window units, and on a HiDPI display the
  // two differ.
  int drawW = 0, drawH = 0;
  int winW = 0, winH = 0;
  double scale = 1, offX = 0, offY = 0;
  bool minimised = false, focused = true;
};

Window::Window(Runtime& rt, const std::string& title) : impl_(std::make_unique<Impl>()), rt_(rt) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    logLine(std::string("[rt] <ERROR> window: cannot start the video system: ") + SDL_GetError());
    return;
  }
  SDL_Rect usable{0, 0, 1280, 800};
  SDL_GetDisplayUsableBounds(0, &usable);
  // The largest 640:1120 window that fits the screen, at most 1:1.
  double s = std::min({1.0, (usable.h - 60) / 1120.0, (usable.w - 40) / 640.0});
  // The floor keeps the window at least 192 by 336, even when the screen leaves less room. With
  // usable bounds of 1280 x 800 the height decides: 740 / 1120 gives about 0.66.
  s = std::max(s, 0.3);
  impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(640 * s),
                                   int(1120 * s), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl_->window) {
    logLine(std::string("[rt] <ERROR> window: ") + SDL_GetError());
    return;
  }
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_PRESENTVSYNC);
  // Without a vsynced renderer, software rendering is the fallback; the loop's own frame timing
  // does not depend on vsync.
  if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl_->renderer) {
    logLine(std::string("[rt] <ERROR> window: no renderer: ") + SDL_GetError());
    return;
  }
  SDL_StartTextInput();
  // The fit needs both the window and the renderer, so it comes after them. The hook is set last,
  // so a failed start leaves it untouched.
  updateFit();
  ok_ = true;
  rt_.presentHook = [this] { present(); };
}

Window::~Window() {
  // The hook captures this, so it must go before the members it draws with.
  rt_.presentHook = nullptr;
  // The texture belongs to the renderer and the renderer to the window, hence this order.
  if (impl_->texture) SDL_DestroyTexture(impl_->texture);
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Takes the smaller of the two ratios so the whole stage fits, and splits the spare space evenly.
// A 1920 x 1080 drawable gives min(3, 0.964), a stage about 617 pixels wide and side margins of
// about 651. A zero-sized drawable falls back to scale 1, which keeps toStage from dividing by
// zero.
void Window::updateFit() {
  SDL_GetWindowSize(impl_->window, &impl_->winW, &impl_->winH);
  SDL_GetRendererOutputSize(impl_->renderer, &impl_->drawW, &impl_->drawH);
  const double s = std::min(impl_->drawW / 640.0, impl_->drawH / 1120.0);
  impl_->scale = s > 0 ? s : 1;
  impl_->offX = (impl_->drawW - 640 * impl_->scale) / 2;
  impl_->offY = (impl_->drawH - 1120 * impl_->scale) / 2;
  rt_.stage().setViewSize(impl_->drawW, impl_->drawH);
}

Matrix Window::stageToDevice() const { return Matrix{impl_->scale, 0, 0, impl_->scale, impl_->offX, impl_->offY}; }

void Window::toggleFullscreen() {
  const bool full = SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  updateFit();
}

void Window::pumpEvents(int timeoutMs) {
  SDL_Event e;
  // Only the first event may be waited for; the loop then drains the rest without blocking.
  bool got = timeoutMs > 0 ? SDL_WaitEventTimeout(&e, timeoutMs) : SDL_PollEvent(&e);
  // Mouse positions arrive in window units, so they are scaled to pixels before the margin and fit
  // are undone. In a 640-wide window with a 1280-wide drawable and scale 2, x = 100 becomes pixel
  // 200 and stage 100. Points over the margins land outside the stage's range.
  auto toStage = [&](int wx, int wy) {
    const double px = impl_->winW > 0 ? wx * double(impl_->drawW) / impl_->winW : wx;
    const double py = impl_->winH > 0 ? wy * double(impl_->drawH) / impl_->winH : wy;
    return Point{(px - impl_->offX) / impl_->scale, (py - impl_->offY) / impl_->scale};
  };
  while (got) {
    switch (e.type) {
      case SDL_QUIT: rt_.post({InputEvent::Quit}); break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          Point p = toStage(e.button.x, e.button.y);
          rt_.postPointer(InputEvent::PointerDown, p.x, p.y);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          Point p = toStage(e.button.x, e.button.y);
          rt_.postPointer(InputEvent::PointerUp, p.x, p.y);
        }
        break;
      case SDL_MOUSEMOTION: {
        Point p = toStage(e.motion.x, e.motion.y);
        rt_.postPointer(InputEvent::PointerMove, p.x, p.y);
        break;
      }
      case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        // Tested before plain Return, so Alt+Enter does not also post ENTER. Held keys toggle or
        // go back once, whereas Backspace and Enter do repeat.
        if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
          if (!e.key.repeat) toggleFullscreen();
        } else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
          if (!e.key.repeat) rt_.postKey(Keyboard::BACK);
        } else if (k == SDLK_BACKSPACE) {
          rt_.postKey(8);
        } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
          rt_.postKey(Keyboard::ENTER);
        } else if ((k == SDLK_v) && (e.key.keysym.mod & KMOD_CTRL)) {
          rt_.postKey(0x10000 | 'V');
        }
        break;
      }
      case SDL_TEXTINPUT: rt_.post({InputEvent::Text, 0, 0, 0, e.text.text}); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            // Minimising can bring both a minimise and a focus-loss event; the flag lets one
            // Deactivate through, and likewise one Activate on return.
            if (impl_->focused) rt_.post({InputEvent::Deactivate});
            impl_->focused = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            if (!impl_->focused) rt_.post({InputEvent::Activate});
            impl_->focused = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: updateFit(); break;
          default: break;
        }
        break;
      default: break;
    }
    got = SDL_PollEvent(&e);
  }
}

void Window::present() {
  if (!ok_) return;
  if (impl_->drawW <= 0 || impl_->drawH <= 0) return;
  if (!impl_->texture || impl_->texW != impl_->drawW || impl_->texH != impl_->drawH) {
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    impl_->texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       impl_->drawW, impl_->drawH);
    impl_->texW = impl_->drawW;
    impl_->texH = impl_->drawH;
    // The null texture makes the next call try again, although the sizes already match.
    if (!impl_->texture) return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(impl_->texture, nullptr, &pixels, &pitch) != 0) return;
  // Cairo draws straight into the locked pixels, as both formats are native-endian 32-bit ARGB.
  // The surface must be gone before the unlock, which ends the pointer's validity.
  cairo_surface_t* surf = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32,
                                                              impl_->texW, impl_->texH, pitch);
  cairo_t* cr = cairo_create(surf);
  rt_.render(cr, stageToDevice(), impl_->scale);
  cairo_destroy(cr);
  cairo_surface_destroy(surf);
  SDL_UnlockTexture(impl_->texture);
  SDL_RenderClear(impl_->renderer);
  SDL_RenderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  SDL_RenderPresent(impl_->renderer);
}

int runWindowed(Runtime& rt, Window& win, int maxFrames) {
  double nextFrame = rt.clock().nowMs();
  int frames = 0;
  auto present = rt.presentHook;
  while (!rt.quitRequested()) {
    const double fps = rt.frameRate();
    const double now = rt.clock().nowMs();
    // Queued input waits for a frame turn, so that a press and its release, one a turn, reach the
    // game's latches in two frames; the timers due meanwhile fire in that turn, in order.
    const bool holdForFrame = fps > 0 && rt.inputPending();
    double wait = fps > 0 ? nextFrame - now : 50;
    const double timer = rt.timers().nextDue();
    // A due time below zero means no timer is waiting.
    if (timer >= 0 && !holdForFrame) wait = std::min(wait, timer - now);
    win.pumpEvents(std::max(0, static_cast<int>(std::floor(wait))));
    const double t = rt.clock().nowMs();
    const bool frameDue = fps > 0 && t >= nextFrame;
    // Input woke the wait early, so go back and wait for the frame instead of running a turn now.
    if (!frameDue && fps > 0 && rt.inputPending()) continue;
    // A turn run only for timers draws nothing.
    rt.presentHook = frameDue ? present : nullptr;
    rt.runTurn(frameDue);
    if (frameDue) {
      nextFrame += 1000.0 / fps;
      // At 24 fps with a frame planned for 1000 and the time at 1400, the next would be 1041.7,
      // more than 250 ms behind, so it becomes 1400. Smaller delays are caught up frame by frame.
      if (t - nextFrame > 250) nextFrame = t;  // far behind (a stall): do not race to catch up
      if (maxFrames >= 0 && ++frames >= maxFrames) rt.requestQuit(0);
    } else if (fps <= 0) {
      // With no frame rate, the schedule follows the clock, so no backlog builds up before a rate
      // is set.
      nextFrame = t;
    }
  }
  rt.presentHook = present;
  return rt.exitCode();
}

}  // namespace rt
