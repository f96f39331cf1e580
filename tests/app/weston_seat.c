// A weston module for the window tests: the headless backend has no input devices, so no
// seat, and without one a client has no keyboard focus and no clipboard. This gives it a
// seat with a keyboard and a pointer, driven by lines written to the FIFO named in
// PIXMOOR_WESTON_SEAT:
//
//     key CODE 1|0         an evdev key pressed or released (29 left Ctrl, 46 C, ...)
//     move X Y             the pointer to a place on the desktop
//     button CODE 1|0      a pointer button (272 left)
//
//     weston --backend=headless-backend.so --modules=/path/to/weston_seat.so
#include <libweston/libweston.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// Exported by libweston for its backends, declared in a header it does not install.
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* ec, const char* name);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
int weston_seat_init_pointer(struct weston_seat* seat);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update);
void notify_motion_absolute(struct weston_seat* seat, const struct timespec* time, double x,
                            double y);
void notify_button(struct weston_seat* seat, const struct timespec* time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat* seat);

int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]);

struct test_seat {
    struct weston_seat seat;
    int fd;
    char line[256];
    size_t used;
};

static void run_line(struct test_seat* s, const char* line) {
    struct timespec now;
    weston_compositor_get_time(&now);
    int a = 0, b = 0;
    if (sscanf(line, "key %d %d", &a, &b) == 2) {
        notify_key(&s->seat, &now, (uint32_t)a,
                   b ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
                   STATE_UPDATE_AUTOMATIC);
    } else if (sscanf(line, "move %d %d", &a, &b) == 2) {
        notify_motion_absolute(&s->seat, &now, a, b);
        notify_pointer_frame(&s->seat);
    } else if (sscanf(line, "button %d %d", &a, &b) == 2) {
        notify_button(&s->seat, &now, a,
                      b ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        notify_pointer_frame(&s->seat);
    } else {
        weston_log("weston_seat: ignored \"%s\"\n", line);
    }
}

static int readable(int fd, uint32_t mask, void* data) {
    (void)mask;
    struct test_seat* s = data;
    const ssize_t n = read(fd, s->line + s->used, sizeof s->line - 1 - s->used);
    if (n <= 0) return 0;
    s->used += (size_t)n;
    s->line[s->used] = '\0';
    char* start = s->line;
    for (char* end; (end = strchr(start, '\n')) != NULL; start = end + 1) {
        *end = '\0';
        run_line(s, start);
    }
    s->used = strlen(start);
    memmove(s->line, start, s->used);
    // A line longer than the buffer is dropped.
    if (s->used == sizeof s->line - 1) s->used = 0;
    return 0;
}

int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
    (void)argc;
    (void)argv;
    const char* path = getenv("PIXMOOR_WESTON_SEAT");
    if (!path) {
        weston_log("weston_seat: PIXMOOR_WESTON_SEAT names no FIFO\n");
        return -1;
    }
    struct test_seat* s = calloc(1, sizeof *s);
    if (!s) return -1;
    // Opened for writing too, so that a writer closing its end is no end of input.
    s->fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (s->fd < 0) {
        weston_log("weston_seat: cannot open %s\n", path);
        free(s);
        return -1;
    }
    weston_seat_init(&s->seat, compositor, "seat0");
    if (weston_seat_init_keyboard(&s->seat, NULL) < 0 || weston_seat_init_pointer(&s->seat) < 0)
        return -1;
    struct wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
    wl_event_loop_add_fd(loop, s->fd, WL_EVENT_READABLE, readable, s);
    return 0;
}
