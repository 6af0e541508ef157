// What KWin makes of every window it manages, printed for a desktop test to read in KWin's
// log: one line a window, its fields apart by tabs, one for the active window and one to end:
//   @TOKEN@ window pid=1234	caption=...	desktopFileName=...	skipSwitcher=false	...
//   @TOKEN@ active pid=1234	caption=...
//   @TOKEN@ end
// The test puts a token of its own in place of @TOKEN@ for each question. Runs on KWin 5 and 6,
// whose scripting interfaces name the same things differently.
(function () {
    var token = "@TOKEN@";
    var windows = typeof workspace.windowList === "function" ? workspace.windowList() : workspace.clientList();
    var active = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;

    function onCurrentDesktop(w) {
        if (w.onAllDesktops)
            return true;
        if (typeof workspace.currentDesktop === "object") {  // KWin 6: desktop objects
            for (var i = 0; i < w.desktops.length; i++) {
                if (w.desktops[i].id === workspace.currentDesktop.id)
                    return true;
            }
            return false;
        }
        return w.desktop === workspace.currentDesktop;  // KWin 5: desktop numbers
    }
    // Tabs and line ends would break the line apart.
    function text(value) {
        return String(value).replace(/[\t\r\n]/g, " ");
    }

    for (var i = 0; i < windows.length; i++) {
        var w = windows[i];
        print(token + " window " + [
            "pid=" + w.pid,
            "caption=" + text(w.caption),
            "resourceClass=" + text(w.resourceClass),
            "resourceName=" + text(w.resourceName),
            "desktopFileName=" + text(w.desktopFileName),
            "skipTaskbar=" + w.skipTaskbar,
            "skipSwitcher=" + w.skipSwitcher,
            "skipPager=" + w.skipPager,
            "minimized=" + w.minimized,
            "normalWindow=" + w.normalWindow,
            "dialog=" + w.dialog,
            "onCurrentDesktop=" + onCurrentDesktop(w),
            "active=" + w.active,
            // Its place in the stack, counted from the bottom.
            "stacking=" + w.stackingOrder
        ].join("\t"));
    }
    print(token + " active " + (active ? "pid=" + active.pid + "\tcaption=" + text(active.caption) : "pid=\tcaption="));
    print(token + " end");
})();
