/*
 * Turns wheel movement into whole notches through event filters on the watched widgets. The
 * window's filter calls back for each notch and lets the event go on; a parameter's filter moves
 * the bar itself and swallows the event. Each filter keeps its own cWheelNotches, so movement over
 * one parameter doesn't count towards another. The filters are QObject children of the window or
 * frame, which deletes them.
 */
#include "app/mHook.h"

#include "app/cWheelNotches.h"

#include <QAbstractSlider>
#include <QEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

class cMainWheel : public QObject {
  public:
    cMainWheel(QWidget* window, std::function<void(int)> onNotch)
        : QObject(window), m_onNotch(std::move(onNotch)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            const int notches = m_notches.Add(static_cast<QWheelEvent*>(event)->angleDelta().y());
            // The sign gives the direction: -2 calls m_onNotch(-1) twice, and 0 calls nothing.
            for (int i = 0; i < (notches < 0 ? -notches : notches); ++i)
                m_onNotch(notches > 0 ? 1 : -1);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void(int)> m_onNotch;
    cWheelNotches m_notches;
};

// Watches a parameter's frame and its bar: one step a notch, the bar's own step suppressed.
class cParamWheel : public QObject {
  public:
    cParamWheel(QWidget* owner, QAbstractSlider* bar) : QObject(owner), m_bar(bar) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        const int notches = m_notches.Add(static_cast<QWheelEvent*>(event)->angleDelta().y());
        for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) {
            // Read again at each step, so the limit tests see the current value: two notches from
            // 99 with a maximum of 100 stop at 100.
            const int v = m_bar->value();
            if (notches > 0 && v < m_bar->maximum()) m_bar->setValue(v + 1);
            if (notches < 0 && v > m_bar->minimum()) m_bar->setValue(v - 1);
        }
        // Swallowed even when no whole notch came of it, or the bar would also take its own step.
        return true;
    }

  private:
    QAbstractSlider* m_bar;
    cWheelNotches m_notches;
};

} // namespace

void mHook::HookMainWindow(QWidget* Window, std::function<void(int Notch)> OnNotch) {
    Window->installEventFilter(new cMainWheel(Window, std::move(OnNotch)));
}

void mHook::HookFilterParams(const std::array<QWidget*, 3>& Frames,
                             const std::array<QAbstractSlider*, 3>& Params) {
    for (std::size_t k = 0; k < Frames.size(); ++k) {
        if (!Frames[k] || !Params[k]) continue;
        // One filter watches both widgets, so part notches over the frame and over the bar add up
        // together. It belongs to the frame and holds only a plain pointer to the bar.
        auto* hook = new cParamWheel(Frames[k], Params[k]);
        Frames[k]->installEventFilter(hook);
        Params[k]->installEventFilter(hook);
    }
}
