#pragma once

// Holds the desktop loop to a frame rate when nothing else does. Without
// vsync (a virtual display, a driver that ignores it, a 144 Hz screen with a
// 60 fps cap), a menu or loading screen would otherwise draw as fast as the
// machine allows and burn its cores.
namespace frontend {

class FramePacer {
  public:
    // 0: no cap.
    explicit FramePacer(double framesPerSecond = 0.0) { setRate(framesPerSecond); }
    // A change of rate starts a fresh schedule; the same rate again changes nothing.
    void setRate(double framesPerSecond);
    double period() const { return period_; }

    // How long to wait after a frame that ended at `now` (seconds on a steady
    // clock) so that the next one starts on time. A frame that ran long is not
    // made up for by shorter ones after it: the schedule starts again from it.
    double waitAfter(double now);

  private:
    double period_ = 0.0;
    double next_ = -1.0;  // when the next frame is due; negative before the first frame
};

}  // namespace frontend
