// The desktop's switch for event sounds, read through XSettings on X11 and GSettings.
#include "eventsounds.h"

#include "projectinfo.h"

#include <cstdlib>
#include <string>

#ifdef KP_HAVE_XCB
#include <xcb/xcb.h>
#endif
#ifdef KP_HAVE_GIO
#include <dlfcn.h>
#include <gio/gio.h>
#endif

namespace kp {

namespace {

// How XSettings lays out its property: a header of byte order, serial and count, then each
// setting as type, name and value, every part padded to four bytes.
class XSettingsReader {
public:
    explicit XSettingsReader(std::span<const std::uint8_t> data) : data_(data) {}

    bool header(std::uint32_t &count)
    {
        std::uint8_t order = 0;
        if (!byte(order) || (order != kLsbFirst && order != kMsbFirst))
            return false;
        msbFirst_ = order == kMsbFirst;
        std::uint32_t serial = 0;
        return skip(3) && card32(serial) && card32(count);
    }
    bool byte(std::uint8_t &value)
    {
        if (left() < 1)
            return false;
        value = data_[at_++];
        return true;
    }
    bool card16(std::uint16_t &value)
    {
        std::uint32_t wide = 0;
        if (!number(2, wide))
            return false;
        value = static_cast<std::uint16_t>(wide);
        return true;
    }
    bool card32(std::uint32_t &value) { return number(4, value); }
    bool skip(std::size_t n)
    {
        if (left() < n)
            return false;
        at_ += n;
        return true;
    }
    bool text(std::size_t n, std::string_view &value)
    {
        if (left() < n)
            return false;
        value = std::string_view(reinterpret_cast<const char *>(data_.data() + at_), n);
        return skip(n) && skip(padding(n));
    }

private:
    // The X protocol's byte orders.
    static constexpr std::uint8_t kLsbFirst = 0;
    static constexpr std::uint8_t kMsbFirst = 1;

    static std::size_t padding(std::size_t n) { return (4 - n % 4) % 4; }
    std::size_t left() const { return data_.size() - at_; }
    bool number(std::size_t width, std::uint32_t &value)
    {
        if (left() < width)
            return false;
        value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t shift = msbFirst_ ? width - 1 - i : i;
            value |= std::uint32_t(data_[at_ + i]) << (8 * shift);
        }
        at_ += width;
        return true;
    }

    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
    bool msbFirst_ = false;
};

enum XSettingType : std::uint8_t { kInteger = 0, kString = 1, kColour = 2 };

constexpr std::string_view kXEventSounds = "Net/EnableEventSounds";
constexpr const char *kGSchema = "org.gnome.desktop.sound";
constexpr const char *kGKey = "event-sounds";

} // namespace

std::optional<std::int32_t> xsettingsInteger(std::span<const std::uint8_t> data, std::string_view name)
{
    XSettingsReader in(data);
    std::uint32_t count = 0;
    if (!in.header(count))
        return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t type = 0;
        std::uint16_t nameLength = 0;
        std::string_view settingName;
        std::uint32_t lastChange = 0;
        if (!in.byte(type) || !in.skip(1) || !in.card16(nameLength) || !in.text(nameLength, settingName)
            || !in.card32(lastChange))
            return std::nullopt;
        std::uint32_t value = 0;
        switch (type) {
        case kInteger:
            if (!in.card32(value))
                return std::nullopt;
            if (settingName == name)
                return static_cast<std::int32_t>(value);
            break;
        case kString: {
            std::string_view ignored;
            if (!in.card32(value) || !in.text(value, ignored))
                return std::nullopt;
            break;
        }
        case kColour:
            if (!in.skip(8))
                return std::nullopt;
            break;
        default:
            return std::nullopt;  // the sizes of what follows are unknown
        }
    }
    return std::nullopt;
}

// The XSettings manager of the display's default screen, over a connection of our own: the
// toolkit's belongs to the game's thread.
struct DesktopEventSounds::XSettings {
#ifdef KP_HAVE_XCB
    xcb_connection_t *connection = nullptr;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;

    ~XSettings() { disconnect(); }

    void disconnect()
    {
        if (connection)
            xcb_disconnect(connection);
        connection = nullptr;
    }

    xcb_atom_t atom(const std::string &name)
    {
        const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    bool connect()
    {
        if (connection)
            return true;
        const char *display = std::getenv("DISPLAY");
        if (!display || !*display)
            return false;  // no X: Wayland alone, or no desktop at all
        int screen = 0;
        connection = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(connection)) {
            disconnect();
            return false;
        }
        selection = atom("_XSETTINGS_S" + std::to_string(screen));
        property = atom("_XSETTINGS_SETTINGS");
        return true;
    }

    // The manager's value, or nothing without a manager or without the setting. A connection
    // that breaks (the X server gone) is made again at the next question.
    std::optional<std::int32_t> read()
    {
        if (!connect())
            return std::nullopt;
        std::optional<std::int32_t> value;
        xcb_get_selection_owner_reply_t *owner
            = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
        if (owner && owner->owner != XCB_WINDOW_NONE && property != XCB_ATOM_NONE) {
            // The whole property: settings are small, a few kilobytes on a full desktop.
            constexpr std::uint32_t kMaxWords = 1u << 18;
            const auto cookie = xcb_get_property(connection, 0, owner->owner, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                 kMaxWords);
            // A manager that has just quit leaves a window that is gone: an error, no value.
            if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
                const auto *bytes = static_cast<const std::uint8_t *>(xcb_get_property_value(reply));
                const int length = xcb_get_property_value_length(reply);
                if (length > 0)
                    value = xsettingsInteger({bytes, std::size_t(length)}, kXEventSounds);
                std::free(reply);
            }
        }
        std::free(owner);
        if (xcb_connection_has_error(connection))
            disconnect();
        return value;
    }
#else
    std::optional<std::int32_t> read() { return std::nullopt; }
#endif
};

// GNOME's key through GIO, loaded at the first question.
struct DesktopEventSounds::GSettings {
#ifdef KP_HAVE_GIO
#define KP_GIO_FUNCTIONS(F)                                                                          \
    F(g_settings_schema_source_get_default) F(g_settings_schema_source_lookup) F(g_settings_schema_has_key) \
    F(g_settings_schema_unref) F(g_settings_new_full) F(g_settings_get_boolean) F(g_object_unref)    \
    F(g_main_context_new) F(g_main_context_push_thread_default) F(g_main_context_pop_thread_default) \
    F(g_main_context_iteration) F(g_main_context_unref)
#define KP_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
    KP_GIO_FUNCTIONS(KP_FUNCTION_POINTER)
#undef KP_FUNCTION_POINTER

    bool tried = false;
    ::GSettings *settings = nullptr;
    // GSettings hands its change notices to the main context of the thread that made it. This
    // one is ours alone and is emptied at each question; the toolkit's, on the game's thread,
    // never sees them.
    GMainContext *context = nullptr;

    ~GSettings()
    {
        if (settings)
            g_object_unref(settings);
        if (context)
            g_main_context_unref(context);
    }

    bool load()
    {
        // Local: GIO's names never stand in for anybody else's. Never closed: GLib can't be
        // unloaded once its types are registered.
        void *gio = ::dlopen(project::kGioLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!gio)
            return false;
        bool complete = true;
        auto resolve = [&](auto &pointer, const char *name) {
            pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(::dlsym(gio, name));
            complete = complete && pointer;
        };
#define KP_RESOLVE(name) resolve(name, #name);
        KP_GIO_FUNCTIONS(KP_RESOLVE)
#undef KP_RESOLVE
        return complete;
    }

    void open()
    {
        tried = true;
        if (!load())
            return;
        // Without GNOME's schemas GSettings would abort the program: asked for first.
        GSettingsSchemaSource *schemas = g_settings_schema_source_get_default();
        GSettingsSchema *schema = schemas ? g_settings_schema_source_lookup(schemas, kGSchema, TRUE) : nullptr;
        if (!schema)
            return;
        if (g_settings_schema_has_key(schema, kGKey)) {
            context = g_main_context_new();
            g_main_context_push_thread_default(context);
            settings = g_settings_new_full(schema, nullptr, nullptr);
            g_main_context_pop_thread_default(context);
        }
        g_settings_schema_unref(schema);
    }

    std::optional<bool> read()
    {
        if (!tried)
            open();
        if (!settings)
            return std::nullopt;
        while (g_main_context_iteration(context, FALSE)) {
        }
        // dconf, GNOME's store, reads its database afresh once it has been written to.
        return g_settings_get_boolean(settings, kGKey) != FALSE;
    }
#undef KP_GIO_FUNCTIONS
#else
    std::optional<bool> read() { return std::nullopt; }
#endif
};

DesktopEventSounds::DesktopEventSounds()
    : x_(std::make_unique<XSettings>())
    , g_(std::make_unique<GSettings>())
{
}

DesktopEventSounds::~DesktopEventSounds() = default;

bool DesktopEventSounds::wanted()
{
    if (const std::optional<std::int32_t> x = x_->read())
        return *x != 0;
    return g_->read().value_or(true);
}

} // namespace kp
