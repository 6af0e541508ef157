// The desktop's switch for event sounds, the short sounds programs make as things happen
// (GNOME: Settings, Sound, "Alert sounds"; GTK and XSettings: EnableEventSounds). With it off,
// the game's cues stay silent, as the desktop's own do.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace kp {

// The integer setting `name` in an XSettings manager's _XSETTINGS_SETTINGS property, `data`;
// nothing when the property doesn't hold it, holds it as another type, or is malformed.
std::optional<std::int32_t> xsettingsInteger(std::span<const std::uint8_t> data, std::string_view name);

// Asks the desktop, each time, whether it wants event sounds:
// - on X11, Net/EnableEventSounds from the XSettings manager, where one publishes it (GNOME's
//   settings daemon, and xsettingsd as KDE Plasma runs it);
// - otherwise GNOME's GSettings key org.gnome.desktop.sound event-sounds, where its schema is
//   installed (GNOME on Wayland, or any desktop carrying GNOME's schemas);
// - otherwise yes: a desktop without the switch hears every cue.
// Nothing is loaded or connected until the first question: the X connection of its own and
// GIO (loaded at run time, like the sound libraries) come then, off the game's thread where it
// is asked from the audio thread. One thread at a time.
class DesktopEventSounds {
public:
    DesktopEventSounds();
    ~DesktopEventSounds();
    DesktopEventSounds(const DesktopEventSounds &) = delete;
    DesktopEventSounds &operator=(const DesktopEventSounds &) = delete;

    // Read afresh each time, so a change on the desktop counts from the next cue on.
    bool wanted();

private:
    struct XSettings;
    struct GSettings;
    std::unique_ptr<XSettings> x_;
    std::unique_ptr<GSettings> g_;
};

} // namespace kp
