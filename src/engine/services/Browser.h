#pragma once

#include <string>
#include <string_view>

namespace engine {

// Opens web pages in the system browser.
class Browser {
  public:
    virtual ~Browser() = default;
    // True when the page was handed to the system; failures are logged by the caller's service.
    virtual bool open(std::string_view address) = 0;
    // Called once a frame: a chance to collect finished opener processes.
    virtual void tick() {}
};

}  // namespace engine
