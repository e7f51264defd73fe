/* Starts a program and prints the milliseconds from its exec to the first top-level window it maps,
 * then ends it. The clock starts just before the fork and the root window's substructure is watched
 * before that, so no map can be missed. Used by scripts/coldstart.sh under Xvfb without a window
 * manager, where an application's top-level windows are the root window's children.
 *
 *     coldstart_mapwait TIMEOUT_MS PROGRAM [ARGS...]
 *
 * Exits 0 after printing the figure, 1 when the program mapped nothing within the timeout. */

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void endChild(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s TIMEOUT_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const double timeoutMs = atof(argv[1]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "coldstart_mapwait: no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    if (child < 0) {
        perror("fork");
        return 2;
    }

    struct pollfd watch = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                const double elapsed = nowMs() - start;
                printf("%.1f\n", elapsed);
                fflush(stdout);
                endChild(child);
                return 0;
            }
        }
        const double left = timeoutMs - (nowMs() - start);
        if (left <= 0 || waitpid(child, NULL, WNOHANG) == child)
            break;
        poll(&watch, 1, (int)(left < 50 ? left : 50));
    }
    fprintf(stderr, "coldstart_mapwait: %s mapped no window\n", argv[2]);
    endChild(child);
    return 1;
}
