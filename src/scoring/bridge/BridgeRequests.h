#pragma once
// The card bridge's requests (common/BridgeRequests.h) carried out on the main window: each one
// works the window's own control as the operator would (a class button, the rider up-down's arrows,
// the scoring toolbar's lock and unlock buttons, a lap button, a key typed into the score card, the
// file history's first entry). The rider boxes and class buttons are published as windows of their
// own whose captions follow their texts, so the bridge reads what the operator sees.
#include "platform/messaging.h"

#include <QAbstractSlider>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QPushButton;

namespace platform {
class GridView;
class UpDown;
} // namespace platform

namespace scoring {

class MainCommands;

class BridgeRequests : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        std::array<QPushButton *, 7> cmdClass{}; // 1..6
        std::array<QLineEdit *, 3> boxes{};      // class, bib and name box
        platform::UpDown *updRider = nullptr;
        platform::GridView *MSFlexGrid1 = nullptr;
        std::array<QAction *, 4> lapButtons{};
    };
    // Opens the file history's first entry; false when there is none.
    using Reopen = std::function<bool()>;

    BridgeRequests(Controls controls, MainCommands &commands, Reopen reopen,
                   QObject *parent = nullptr);

    // The window the boxes and buttons are published under (as its children) when the bridge
    // asks for them.
    void publish(platform::messaging::Handle window);
    // Carries out one request; nullopt for a message that is not one.
    std::optional<std::int64_t> handle(const platform::messaging::Message &message);

private:
    std::int64_t selectClass(std::int64_t k);
    std::int64_t stepRider(QAbstractSlider::SliderAction arrow);
    std::int64_t unlockHandEntry();
    std::int64_t selectLap(std::int64_t lap);
    std::int64_t typeMark(std::int64_t code);
    std::int64_t handleOf(platform::messaging::WindowRegistration *reg) const;
    void refreshCaptions();
    platform::messaging::WindowRegistration *
    registration(QPointer<platform::messaging::WindowRegistration> &reg, QWidget *control,
                 const char *className);

    Controls c_;
    MainCommands &commands_;
    Reopen reopen_;
    platform::messaging::Handle window_ = 0;
    std::array<QPointer<platform::messaging::WindowRegistration>, 3> boxRegs_{};
    std::array<QPointer<platform::messaging::WindowRegistration>, 7> buttonRegs_{};
};

} // namespace scoring
