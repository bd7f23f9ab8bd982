// Start and exit of the programs on an X display, as a user sees them: from the start of the process
// to the mapping of Lumidex's main window, against Slidora's first window in the same run (the
// runs take turns), and from the close request to the end of the process (Lumidex's exit question
// answered on the way). Run it on a display without a GPU (xvfb-run -a bench_startup): the programs
// draw with the platform's own plug-in, as on such a machine. Lumidex's questions are answered with
// xdotool; without it Lumidex's runs are not made, and each says so.
//
//   bench_startup [runs] [work directory]
//
// Lumidex starts in a new data directory (the shipped tables only); Slidora on the sample photos.
// Every run that fails (a window that never shows, a question that never comes, a program that does
// not end within a minute) is printed with what waited and counted; the figures are the medians of
// the runs that went through, and the exit status is 1 when any run failed.

#include "bench/support/benchfigure.h"
#include "common/launch_token.h"
#include "data/datadir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The display: the mapping of top-level windows, their titles, a close request and a key press.
class Display {
public:
    bool open() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return false;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        netWmName_ = atom("_NET_WM_NAME");
        utf8_ = atom("UTF8_STRING");
        protocols_ = atom("WM_PROTOCOLS");
        deleteWindow_ = atom("WM_DELETE_WINDOW");
        xcb_flush(c_);
        return true;
    }
    ~Display() {
        if (c_) xcb_disconnect(c_);
    }

    // Waits until a top-level window whose title `wanted` accepts is mapped; 0 when `running` says
    // the program ended first or after `timeoutMs`.
    xcb_window_t waitMapped(const std::function<bool(const QString&)>& wanted, const std::function<bool()>& running,
                            int timeoutMs = 60000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                xcb_window_t w = 0;
                if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                    if (!m->override_redirect) w = m->window;
                }
                std::free(e);
                if (w && wanted(title(w))) return w;
            }
            if (!running()) return 0;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&p, 1, 2);
        }
        return 0;
    }

    // The window manager's close request.
    void close(xcb_window_t w) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = protocols_;
        ev.data.data32[0] = deleteWindow_;
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c_, false, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(c_);
    }

    // Return typed on the keyboard (the default button of the question that has the focus): through
    // xdotool, whose keys come from the input extension as a user's do.
    static bool pressReturn() { return QProcess::execute(QStringLiteral("xdotool"), {"key", "Return"}) == 0; }
    static bool canPress() { return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(); }

    // Return typed into the question `w` once it has the keyboard, as a person answers what they see:
    // a window is mapped a moment before its program gives it the keyboard, and a key typed in between
    // goes elsewhere and the question stays. False when the program ended first, after `timeoutMs`, or
    // when xdotool failed.
    bool answer(xcb_window_t w, const std::function<bool()>& running, int timeoutMs = 60000) {
        return waitUntil([&] { return focus() == w; }, running, timeoutMs) && pressReturn();
    }

    // Waits until `w` is no longer shown.
    bool waitGone(xcb_window_t w, const std::function<bool()>& running, int timeoutMs = 60000) {
        return waitUntil(
            [&] {
                xcb_get_window_attributes_reply_t* a =
                    xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
                const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
                std::free(a);
                return !shown;
            },
            running, timeoutMs);
    }

    // What a person would see: the titles of the windows shown and of the one with the keyboard.
    QString describe() {
        QStringList shown;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                xcb_get_window_attributes_reply_t* a =
                    xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr);
                if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect)
                    shown << QString("\"%1\"").arg(title(children[i]));
                std::free(a);
            }
            std::free(tree);
        }
        return QString("windows shown: %1; keyboard: \"%2\"").arg(shown.join(", "), title(focus()));
    }

private:
    xcb_window_t focus() {
        xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const xcb_window_t w = f ? f->focus : xcb_window_t(XCB_NONE);
        std::free(f);
        return w;
    }

    static bool waitUntil(const std::function<bool()>& done, const std::function<bool()>& running, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (done()) return true;
            if (!running()) return false;
            ::usleep(2000);
        }
        return false;
    }

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    QString title(xcb_window_t w) {
        for (const auto& [property, type] :
             {std::pair{netWmName_, utf8_}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
            xcb_get_property_reply_t* r =
                xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, 1024), nullptr);
            QString text;
            if (r && xcb_get_property_value_length(r) > 0)
                text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)),
                                         xcb_get_property_value_length(r));
            std::free(r);
            if (!text.isEmpty()) return text;
        }
        return {};
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t netWmName_ = 0, utf8_ = 0, protocols_ = 0, deleteWindow_ = 0;
};

struct Run {
    double shown = -1;  // process start to the window mapped
    double exit = -1;   // the exit asked (or answered) to the end of the process
    QString failure;    // what waited, when the run did not go through
};

// A program the build wrote, from its path relative to this benchmark's folder.
QString besideBench(const char* relativePath) {
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(relativePath)));
}

// One run of a program: started in `dir`, its window titled `title` awaited, then closed. With
// `confirm` (Lumidex) the notice it shows over its new window (a new data directory has no task due
// today) is answered first, and then the exit question, both with Return.
Run runOnce(Display& x, const QString& program, const QStringList& args, const QString& dir, const QString& title,
            bool confirm) {
    Run r;
    if (confirm && !Display::canPress()) {
        r.failure = "not run: xdotool, which types the answers to its questions, is missing "
                    "(scripts/install-deps.sh bench installs it)";
        return r;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        r.failure = "did not start";
        return r;
    }
    const auto running = [&] { return p.state() != QProcess::NotRunning && !p.waitForFinished(0); };
    const auto other = [&](const QString& s) { return s != title; };
    const auto fail = [&](const QString& what) {
        r.failure = what + (running() ? " (" + x.describe() + ")" : QString(" (the program ended)"));
        p.kill();
        p.waitForFinished();
        return r;
    };
    const xcb_window_t w = x.waitMapped([&](const QString& s) { return s == title; }, running);
    if (!w) return fail("its window did not show");
    r.shown = t.nsecsElapsed() / 1e9;
    if (confirm) {
        const xcb_window_t notice = x.waitMapped(other, running);
        if (!notice) return fail("the notice over its window did not show");
        if (!x.answer(notice, running)) return fail("the notice was not answered");
        if (!x.waitGone(notice, running)) return fail("the notice stayed after its answer");
    }
    // The exit is timed from the close request to the end of the process, the question on the way
    // included: the helper that answers it returns only once the program has ended.
    t.restart();
    x.close(w);
    if (confirm) {
        const xcb_window_t question = x.waitMapped(other, running);
        if (!question) return fail("the exit question did not show");
        if (!x.answer(question, running)) return fail("the exit question was not answered");
    }
    if (!p.waitForFinished(60000)) return fail("did not end within 60 s of the close");
    r.exit = t.nsecsElapsed() / 1e9;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 5;
    QTemporaryDir tmp(argc > 2 ? QString(argv[2]) + "/bench_startup_XXXXXX"
                               : QDir::tempPath() + "/bench_startup_XXXXXX");
    Display x;
    if (!x.open()) {
        std::printf("no X display: run under xvfb-run -a\n");
        return 0;
    }
    const QString dir = tmp.path() + "/data";
    QDir().mkpath(dir);
    lx::data::makeDataDirectory(dir);

    std::vector<double> lumidex, slidora, lumidexExit, slidoraExit;
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        const Run l = runOnce(x, besideBench(LUMIDEX_PROGRAM), {}, dir, "Lumidex", true);
        const Run s = runOnce(x, besideBench(SLIDORA_PROGRAM), {LUMIDEX_FIXTURES_DIR "/photos", lx::kLaunchToken}, dir,
                              QString::fromUtf8("Vexo - Orvanta:"), false);
        for (const auto& [name, run] : {std::pair{"Lumidex", &l}, std::pair{"Slidora", &s}}) {
            if (run->failure.isEmpty()) continue;
            ++failed;
            std::printf("run %d of %d: %s %s\n", i + 1, runs, name, qPrintable(run->failure));
            std::fflush(stdout);
        }
        if (l.failure.isEmpty()) {
            lumidex.push_back(l.shown);
            lumidexExit.push_back(l.exit);
        }
        if (s.failure.isEmpty()) {
            slidora.push_back(s.shown);
            slidoraExit.push_back(s.exit);
        }
    }
    const QString note = QString("median of %1 runs taken in turns").arg(runs);
    lx::bench::figure("Lumidex start to the main window", median(lumidex), "s", "peer", median(slidora),
                      "Slidora's first window; " + note);
    lx::bench::figure("Lumidex exit", median(lumidexExit), "s", "aim", 0.5,
                      "from the close request, the exit question answered");
    lx::bench::figure("Slidora exit", median(slidoraExit), "s", "aim", 0.5, "from the close request");
    lx::bench::figure("start-and-quit runs failed", failed, "runs", "aim", 0,
                      QString("of %1 runs of each program, each printed above").arg(runs));
    return failed == 0 ? 0 : 1;
}
