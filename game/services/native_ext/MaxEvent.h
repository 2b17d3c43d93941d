/*
 * Holds the two value types that pass between the ad wrapper and its users: the status report
 * going out to listeners and the banner position coming in. MaxExtension::toEvent builds a report
 * from a code and a text, and the code then selects the listeners. Neither type can be changed
 * through its public methods.
 */
#pragma once

#include <string>
#include <string_view>

// One status report of the ad SDK: its type is the report's code, the texts come from its level.
class MaxEvent {
 public:
  // Listeners are found by an exact match of the code, so these texts must equal the reported ones
  // letter for letter.
  static constexpr std::string_view DID_INITIALIZE_SDK = "didInitializeSdk";
  static constexpr std::string_view DID_LOAD = "didLoad";
  static constexpr std::string_view DID_FAIL_TO_LOAD = "didFailToLoad";
  static constexpr std::string_view DID_DISPLAY = "didDisplay";
  static constexpr std::string_view DID_CLICK = "didClick";
  static constexpr std::string_view DID_HIDE = "didHide";
  static constexpr std::string_view DID_FAIL_TO_DISPLAY = "didFailToDisplay";
  static constexpr std::string_view DID_REWARD_USER = "didRewardUser";
  static constexpr std::string_view DID_AD_EXPANDED = "didAdExpanded";
  static constexpr std::string_view DID_AD_COLLAPSED = "didAdCollapsed";
  // Kept by hand: a new type has to be added here as well as above.
  static constexpr std::string_view ALL_TYPES[] = {DID_INITIALIZE_SDK, DID_LOAD,        DID_FAIL_TO_LOAD,    DID_DISPLAY,
                                                   DID_CLICK,          DID_HIDE,        DID_FAIL_TO_DISPLAY, DID_REWARD_USER,
                                                   DID_AD_EXPANDED,    DID_AD_COLLAPSED};

  // The order from adUnitID on is that of the key table in MaxExtension::toEvent, which passes its
  // fields by index. As the parameters are strings throughout, a swap would still compile.
  MaxEvent(std::string type, std::string adUnitID, std::string adNetworkName, std::string placement,
           std::string creativeId, std::string dspName, std::string errorCode = "", std::string errorMessage = "")
      : type_(std::move(type)),
        adUnitID_(std::move(adUnitID)),
        adNetworkName_(std::move(adNetworkName)),
        placement_(std::move(placement)),
        creativeId_(std::move(creativeId)),
        dspName_(std::move(dspName)),
        errorCode_(std::move(errorCode)),
        errorMessage_(std::move(errorMessage)) {}

  // A text whose key was not in the report is empty, not missing.
  const std::string& type() const { return type_; }
  const std::string& adUnitID() const { return adUnitID_; }
  const std::string& adNetworkName() const { return adNetworkName_; }
  const std::string& placement() const { return placement_; }
  const std::string& creativeId() const { return creativeId_; }
  const std::string& dspName() const { return dspName_; }
  const std::string& errorCode() const { return errorCode_; }
  const std::string& errorMessage() const { return errorMessage_; }

 private:
  std::string type_, adUnitID_, adNetworkName_, placement_, creativeId_, dspName_, errorCode_, errorMessage_;
};

// Where a banner sits. The nine instances are the only ones and are compared by identity.
class MaxAdViewPosition {
 public:
  static const MaxAdViewPosition TOP_LEFT, TOP_CENTER, TOP_RIGHT, CENTER_LEFT, CENTERED, CENTER_RIGHT, BOTTOM_LEFT,
      BOTTOM_CENTER, BOTTOM_RIGHT;

  const std::string& getPosition() const { return position_; }
  // A copy would have another address and so match none of the comparisons in
  // MaxStub::createBanner.
  MaxAdViewPosition(const MaxAdViewPosition&) = delete;
  MaxAdViewPosition& operator=(const MaxAdViewPosition&) = delete;

 private:
  // Private, so that outside code cannot make a further position.
  explicit MaxAdViewPosition(std::string position) : position_(std::move(position)) {}
  std::string position_;
};
