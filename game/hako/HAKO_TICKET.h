#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "hako/CyclePanels.h"
#include "hako/HakoDialBox.h"

// Stage 15's ticket case: four framed platform windows 1 to 10 (番線) tapped in zoom view 1; the
// tickets' platforms in the order of their times, 4, 2, 5, 7, open it.
class HAKO_TICKET : public HakoDialBox {
 public:
  HAKO_TICKET();
  explicit HAKO_TICKET(std::string_view symbol);

  bool play_loop() override;
  void remove() override;
  // The platform numbers shown, window 1 first (0 for an absent one).
  std::vector<int> windowNumbers() const;

 protected:
  bool wireDials(const Part& zoom) override;
  bool answerTest() const override;
  void inputReset() override;

 private:
  std::vector<std::shared_ptr<TicketPanelContainerMC>> containers;  // 1 to 4; slot 0 empty
};
