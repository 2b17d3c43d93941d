#pragma once

#include <memory>
#include <string_view>

#include "platform/display/bitmap.h"
#include "platform/display/movie_clip.h"

class Main;

// The base of the box panels: a part that shows one numbered picture of a series from the shared
// bitmap cache, in up to three groups. The constructor empties what the editor placed inside and
// adds the one holder of group 1; a three-group panel makes the holders of groups 2 and 3 itself.
// Holders only borrow the cached pictures: remove lets go of them before the tree is disposed.
class BasePanelMC : public rt::MovieClip {
 public:
  BasePanelMC();
  explicit BasePanelMC(std::string_view symbol);
  ~BasePanelMC() override;

  virtual void play_loop();
  virtual void remove();
  virtual void changePanel(int panelNo);
  virtual void changePanels(int panelsNo, int panelNo);
  virtual void nextPanelChange();
  virtual void beforePanelChange();
  virtual void panelReset();
  virtual int dispPanelNo() const { return _dispPanelNo; }
  virtual int dispPanel1No() const { return _dispPanelNo; }
  virtual int _dispPanel1No() const { return _dispPanelNo; }
  virtual void _dispPanel1No(int no) { _dispPanelNo = no; }
  virtual int dispPanel2No() const { return _dispPanel2No; }
  virtual int dispPanel3No() const { return _dispPanel3No; }

 protected:
  static constexpr int PANEL_GROUP_MAX = 3;

  // A holder as the panels make them: smoothing on.
  static rt::BitmapPtr makeHolder();
  // The number and the holder of group 1 to 3 by number; null outside.
  int* panelNoOf(int group);
  rt::BitmapPtr* panelBmpOf(int group);
  // Puts the cached picture of that name into the holder (none when the library lacks it) and
  // centres the holder on the panel's origin.
  void showPicture(const rt::BitmapPtr& holder, std::string_view name);

  Main* main;
  int _dispPanelNo = 0;
  int _dispPanel2No = 0;
  int _dispPanel3No = 0;
  rt::BitmapPtr panelBmp;
  rt::BitmapPtr panel1Bmp;
  rt::BitmapPtr panel2Bmp;
  rt::BitmapPtr panel3Bmp;

 private:
  void emptyAndHold();
};
