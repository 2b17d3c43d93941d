#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hako/HakoDialBox.h"
#include "hako/SwapPanels.h"

// A box put in order by exchanging pictures between its places in zoom view 1: a tap selects a
// place and moves the marker onto it, the next tap exchanges the two pictures (the same place
// twice changes nothing), ends the selection and runs the answer test; every tap plays
// "SE_BUTTON". Keyed boxes take the taps on the places themselves, the others latch the point on
// zoom view 1 and pick the first place whose bounds hold it.
class HakoSwapBox : public HakoDialBox {
 public:
  bool play_loop() override;
  void remove() override;

  int selected() const { return selectNo; }

 protected:
  struct Places {
    std::vector<int> start;   // place 1 first
    std::string marker;       // the selection marker in zoom view 1
    bool keyed;               // taps on the places themselves
    bool allRequired;         // every place is read by the test
  };
  HakoSwapBox(std::string_view symbol, Dials dials, Places places);

  bool wireDials(const Part& zoom) override;
  void inputReset() override;

 private:
  int placeAt(double stageX, double stageY) const;
  void tapPlace(int k);
  void hideMarker();

  const Places places_;
  std::shared_ptr<rt::DisplayObject> marker;
  int selectNo = 0;
};
