#pragma once
// Waiting in the event loop, mouse events with screen positions, and screenshots.

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>

namespace omm::test {

inline bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

inline void settle(int ms) {
    waitFor([] { return false; }, ms);
}

// Saves the widget's picture as NAME.png in $OMM_SCREENSHOT_DIR when it is set.
inline void screenshot(QWidget* widget, const std::string& name) {
    const char* dir = std::getenv("OMM_SCREENSHOT_DIR");
    if (!dir || !*dir)
        return;
    widget->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

// A mouse event on `widget` at its point `local`, its screen position derived from it.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, buttons,
                      modifiers);
    QApplication::sendEvent(widget, &event);
}

} // namespace omm::test
