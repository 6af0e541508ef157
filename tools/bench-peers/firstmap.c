/* Starts a program and prints "<pid> <ms>": its process id and the milliseconds from the start
 * to the first top-level window it maps, seen as a MapNotify on the root window of a display
 * that has no window manager. The program is left running. Usage: firstmap <timeout s> <cmd>... */
#include <X11/Xlib.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: firstmap <timeout s> <command> [args...]\n");
        return 2;
    }
    const double timeout_ms = atof(argv[1]) * 1e3;
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "firstmap: cannot open the display\n");
        return 2;
    }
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
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && !ev.xmap.override_redirect) {
                printf("%d %.1f\n", (int)pid, now_ms() - start);
                return 0;
            }
        }
        const double left = timeout_ms - (now_ms() - start);
        if (left <= 0 || waitpid(pid, NULL, WNOHANG) == pid) {
            kill(pid, SIGKILL);
            fprintf(stderr, "firstmap: no window from %s\n", argv[2]);
            return 1;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval tv = {0, 50000};
        select(fd + 1, &fds, NULL, NULL, &tv);
    }
}
