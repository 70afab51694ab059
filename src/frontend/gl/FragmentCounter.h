#pragma once

#include <cstdint>

namespace frontend::gl {

// Counts the fragments shaded between begin() and end(), hidden ones included,
// where the driver offers the count (desktop GL with pipeline statistics); a
// software renderer's frame costs about what its shaded fragments cost.
class FragmentCounter {
  public:
    FragmentCounter();
    ~FragmentCounter();
    FragmentCounter(const FragmentCounter&) = delete;
    FragmentCounter& operator=(const FragmentCounter&) = delete;

    bool available() const { return query_ != 0; }
    void begin();
    // The fragments shaded since begin(); waits for the driver.
    std::uint64_t end();

  private:
    unsigned query_ = 0;
};

}  // namespace frontend::gl
