/* Starts a program and prints "<pid> <map ms> <frame ms>": its process id, the milliseconds
 * from the start to the first top-level window it maps, and to the first frame drawn into
 * that window. The map is a MapNotify on the root window of a display that has no window
 * manager; the frame is the first DAMAGE report on that window at or after its map. A window
 * is mapped before its contents are laid out and painted, and some programs measure their
 * texts only when they first paint, so the frame is the moment the player sees the window.
 * The program is left running. Usage: firstwindow <timeout s> <cmd>... */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* An input-only window can't be watched for damage; its BadMatch is no concern here. */
static int ignore_error(Display *dpy, XErrorEvent *error)
{
    (void)dpy;
    (void)error;
    return 0;
}

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: firstwindow <timeout s> <command> [args...]\n");
        return 2;
    }
    const double timeout_ms = atof(argv[1]) * 1e3;
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "firstwindow: cannot open the display\n");
        return 2;
    }
    int damage_event, damage_error;
    if (!XDamageQueryExtension(dpy, &damage_event, &damage_error)) {
        fprintf(stderr, "firstwindow: the display has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_error);
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    const int fd = ConnectionNumber(dpy);
    Window mapped = None;
    double map_ms = 0;
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            /* Every top-level window is watched from its creation, long before it can be
             * mapped and drawn. (Watching a window that is already mapped would report all
             * of it at once, drawn or not.) */
            if (ev.type == CreateNotify && !ev.xcreatewindow.override_redirect) {
                XDamageCreate(dpy, ev.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (ev.type == MapNotify && !ev.xmap.override_redirect && mapped == None) {
                mapped = ev.xmap.window;
                map_ms = now_ms() - start;
            } else if (ev.type == damage_event + XDamageNotify && mapped != None &&
                       ((XDamageNotifyEvent *)&ev)->drawable == mapped) {
                printf("%d %.1f %.1f\n", (int)pid, map_ms, now_ms() - start);
                return 0;
            }
        }
        const double left = timeout_ms - (now_ms() - start);
        if (left <= 0 || waitpid(pid, NULL, WNOHANG) == pid) {
            kill(pid, SIGKILL);
            fprintf(stderr, "firstwindow: no %s from %s\n", mapped == None ? "window" : "frame", argv[2]);
            return 1;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval tv = {0, 5000};
        select(fd + 1, &fds, NULL, NULL, &tv);
    }
}
