#pragma once

// An object that lets go of what it holds and is not used again.
class IFDisposable {
 public:
  virtual ~IFDisposable() = default;
  virtual void dispose() = 0;
};
