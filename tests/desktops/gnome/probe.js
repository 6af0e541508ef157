// The body of the test's own GNOME Shell extension: it answers, over the session bus, what the
// shell itself holds about the windows (the app each is matched to, the window switcher's
// list, the focus), so that the test reads the shell's answers rather than the window
// system's. gnome.sh wraps it for the shell that runs: the imports and the entry point differ
// between the older extensions (up to 44) and the module ones (45 on). It expects Gio, Meta,
// Shell, Main and AltTab in scope.

const ProbeInterface = `<node>
  <interface name="example.kestrovani.ShellProbe">
    <method name="Windows">
      <arg type="s" direction="out" name="json"/>
    </method>
    <method name="Switcher">
      <arg type="s" direction="out" name="json"/>
    </method>
    <method name="App">
      <arg type="s" direction="in" name="id"/>
      <arg type="s" direction="out" name="json"/>
    </method>
    <method name="Overview">
      <arg type="b" direction="in" name="shown"/>
    </method>
  </interface>
</node>`;

class ShellProbe {
    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(ProbeInterface, this);
        this._object.export(Gio.DBus.session, '/example/kestrovani/ShellProbe');
        // The name comes last: once the test sees it, the object answers.
        this._name = Gio.bus_own_name(Gio.BusType.SESSION, 'example.kestrovani.ShellProbe',
            Gio.BusNameOwnerFlags.NONE, null, null, null);
    }

    disable() {
        Gio.bus_unown_name(this._name);
        this._object.unexport();
        this._object = null;
    }

    // Every window the shell manages, in stacking order from the bottom, with what the shell
    // makes of it; whether the shell has started, shows the overview, or has Alt+Tab's
    // switcher open.
    Windows() {
        const tracker = Shell.WindowTracker.get_default();
        const tabList = global.display.get_tab_list(Meta.TabList.NORMAL, null);
        const focus = global.display.get_focus_window();
        const windows = global.get_window_actors().map(actor => actor.get_meta_window())
            .filter(w => !w.is_override_redirect())
            .map(w => ({
                id: w.get_id(),
                pid: w.get_pid(),
                title: w.get_title(),
                wmClass: w.get_wm_class(),
                app: tracker.get_window_app(w)?.get_id() ?? null,
                skipTaskbar: w.skip_taskbar,
                tabList: tabList.indexOf(w),
                focus: w === focus,
                shown: w.showing_on_its_workspace(),
            }));
        // The switcher Alt+Tab has open, if any, once it holds the keyboard: the app it has
        // selected.
        const open = Main.uiGroup.get_children().find(a => a instanceof AltTab.AppSwitcherPopup);
        const selected = open && Main.modalCount > 0 ? open._items[open._selectedIndex]?.app.get_id() : null;
        return JSON.stringify({
            // Until its start is complete the shell takes no keys for itself (no Alt+Tab).
            started: !Main.layoutManager._startingUp,
            overview: Main.overview.visible,
            windows,
            selected,
        });
    }

    // The apps in the order Alt+Tab offers them now, each with the windows it would bring
    // forward: a switcher built as Alt+Tab builds it, never shown.
    Switcher() {
        const popup = new AltTab.AppSwitcherPopup();
        const switcher = popup._items.map(icon => ({
            app: icon.app.get_id(),
            windows: icon.cachedWindows.map(w => w.get_id()),
        }));
        popup.destroy();
        return JSON.stringify(switcher);
    }

    // The menu entry of this id as the shell knows it, with the window class it starts, or
    // nothing when the shell has not taken it.
    App(id) {
        const app = Shell.AppSystem.get_default().lookup_app(id);
        const info = app?.get_app_info();
        return JSON.stringify(app ? {
            name: app.get_name(),
            startupWMClass: info?.get_startup_wm_class() ?? null,
            state: app.get_state(),
        } : null);
    }

    // The overview opens at the start of a session; the test closes it as a player would.
    Overview(shown) {
        if (shown)
            Main.overview.show();
        else
            Main.overview.hide();
    }
}
