#include "ZVNScanServer.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "CZVNDictionary.h"
#include "CZVNHostController.h"
#include "CZVNVSTHost.h"
#include "CZVNVSTModuleListItemCfg.h"
#include "IZVNPlugInHost.h"
#include "ZVNDescriptorIo.h"
#include "ZVNEventVocabulary.h"
#include "vst/Vst3Module.h"

namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

constexpr int kExitListed = ZVNScanAnswer::kExitListed;
constexpr int kExitFailed = ZVNScanAnswer::kExitFailed;
constexpr int kExitNotListed = ZVNScanAnswer::kExitNotListed;
constexpr int kExitPlugInEnded = ZVNScanAnswer::kExitPlugInEnded;

/** The child probing now, for the SIGTERM handler (0 when none). */
std::atomic<pid_t> gProbeChild{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

void KillProbeChild(pid_t child)
{
    if (child <= 0)
        return;
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
}

/** The parent's id in /proc/<pid>/stat of the process `name` (a folder
 *  name under `proc`), 0 when it cannot be read. System calls only. */
pid_t ParentOf(int proc, const char* name)
{
    char path[64] = {};
    size_t length = 0;
    while (name[length] != '\0' && length + 6 < sizeof path) {
        path[length] = name[length];
        ++length;
    }
    for (const char* tail = "/stat"; *tail != '\0'; ++tail)
        path[length++] = *tail;
    const int file = openat(proc, path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char stat[512];
    const ssize_t size = read(file, stat, sizeof stat - 1);
    close(file);
    if (size <= 0)
        return 0;
    // "pid (name) state ppid ...": the name may hold any character, so the
    // fields are counted from its last ')'.
    const char* at = nullptr;
    for (ssize_t i = 0; i < size; ++i)
        if (stat[i] == ')')
            at = stat + i;
    const char* end = stat + size;
    if (at == nullptr || end - at < 5)
        return 0;
    at += 4; // ") S "
    pid_t parent = 0;
    for (; at < end && *at >= '0' && *at <= '9'; ++at)
        parent = parent * 10 + (*at - '0');
    return parent;
}

/** Sends SIGKILL to every process whose parent is this one; how many were
 *  sent one. System calls only, for the SIGTERM handler. */
size_t KillChildren()
{
    const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return 0;
    size_t killed = 0;
    const pid_t self = getpid();
    alignas(dirent64) char entries[4096];
    for (;;) {
        const ssize_t size = getdents64(proc, entries, sizeof entries);
        if (size <= 0)
            break;
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            pid_t pid = 0;
            const char* digit = entry->d_name;
            for (; *digit >= '0' && *digit <= '9'; ++digit)
                pid = pid * 10 + (*digit - '0');
            if (pid > 0 && *digit == '\0' && ParentOf(proc, entry->d_name) == self && kill(pid, SIGKILL) == 0)
                ++killed;
        }
    }
    close(proc);
    return killed;
}

/** Ends and reaps every process left below the scanner once its probe has
 *  ended: as a child subreaper the scanner inherits what a probe started,
 *  also what left the probe's process group or session, and whatever those
 *  started in turn comes back here as each of them dies. One system call
 *  when the probe left nothing. System calls only, for the SIGTERM handler. */
void EndDescendants()
{
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended > 0 || (ended < 0 && errno == EINTR))
            continue;
        // None left, or none this process may see or kill: waiting for
        // those would never end.
        if (ended < 0 || KillChildren() == 0)
            return;
        while (waitpid(-1, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

extern "C" void OnTerminate(int)
{
    const pid_t child = gProbeChild.load();
    KillProbeChild(child);
    if (child > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    EndDescendants();
    _exit(128 + SIGTERM);
}

/** The answer pipe of the probe this process is (-1 in the scanner). */
int gProbeAnswer = -1;

/** The plug-in ended the probe through `how`: that is the answer. */
[[noreturn]] void AnswerPlugInEnded(const char* how)
{
    char text[128];
    const int length = std::snprintf(text, sizeof text, "the plug-in ended its probe through %s", how);
    if (length > 0)
        ZVNWriteAll(gProbeAnswer, std::string(text, size_t(length) < sizeof text ? size_t(length) : sizeof text - 1));
    _exit(kExitPlugInEnded);
}

extern "C" void OnProbeExit(int status, void*)
{
    char how[64];
    std::snprintf(how, sizeof how, "exit() with status %d", status);
    AnswerPlugInEnded(how);
}

extern "C" void OnProbeQuickExit()
{
    AnswerPlugInEnded("quick_exit()");
}

/** A descriptor that becomes readable when `child` ends (-1 where the
 *  kernel has none; the caller then polls for the end). */
int OpenProcessDescriptor(pid_t child)
{
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, child, 0));
#else
    (void)child;
    return -1;
#endif
}

/** The folders the dynamic loader takes system libraries from: a library a
 *  plug-in needs from one of these may be kept loaded in the scanner. */
bool IsSystemLibrary(const std::string& path)
{
    static const std::array<const char*, 6> kFolders{"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64",
                                                     "/usr/lib64",           "/lib",                      "/usr/lib"};
    const std::string folder = fs::path(path).parent_path().string();
    return std::find(kFolders.begin(), kFolders.end(), folder) != kFolders.end();
}

/** The libraries loaded in this process, by the names the loader knows. */
std::vector<std::string> LoadedLibraries()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

/** Threads of this process. */
size_t ThreadCount()
{
    size_t count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(tasks);
    }
    return count;
}

/** Room in the pipe of a probe's answer: a module with many classes still
 *  answers without waiting for the scanner to read. */
constexpr int kAnswerPipeSize = 1 << 20;

/** At most this many libraries are named back per probe (far below what
 *  the pipe holds, so the child never waits on it). */
constexpr size_t kMaxSharedLibraries = 64;

} // namespace

ZVNScanServer::ZVNScanServer()
    : broker_(std::make_shared<CZVNHostController>(nullptr, zvnevent::kEngineController)),
      host_(std::make_shared<CZVNVSTHost>(broker_, kZVNPlugInHostName))
{
    host_->SetProbeInProcess(true);
}

ZVNScanServer::~ZVNScanServer() = default;

int ZVNScanServer::Run(int requests, int answers)
{
    struct sigaction terminate {};
    terminate.sa_handler = &OnTerminate;
    sigemptyset(&terminate.sa_mask);
    sigaction(SIGTERM, &terminate, nullptr);
    sigaction(SIGHUP, &terminate, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // What a probe started is reparented here, not to init, when the probe
    // ends, so that it can be ended with it.
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    std::string buffer;
    std::array<char, 4096> chunk{};
    for (;;) {
        std::string path;
        long long timeoutMs = 0;
        bool malformed = false;
        if (ZVNScanAnswer::TakeRequest(buffer, path, timeoutMs, malformed) || malformed) {
            ZVNScanAnswer answer;
            if (malformed)
                answer.text = "the plug-in scanner got an unreadable request";
            else
                answer = Probe(path, std::chrono::milliseconds(timeoutMs), requests);
            if (requestsHungUp_)
                return 0;
            if (!ZVNWriteAll(answers, answer.Frame()))
                return 1;
            continue;
        }
        const ssize_t n = read(requests, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? 0 : 1;
        buffer.append(chunk.data(), size_t(n));
    }
}

ZVNScanAnswer ZVNScanServer::Probe(const std::string& path, std::chrono::milliseconds timeout, int requests)
{
    ZVNScanAnswer answer;
    int fds[2] = {-1, -1};
    int shared[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC) != 0 || pipe2(shared, O_CLOEXEC | O_NONBLOCK) != 0) {
        answer.text = std::string("cannot create a pipe: ") + strerror(errno);
        for (int fd : {fds[0], fds[1], shared[0], shared[1]})
            if (fd >= 0)
                close(fd);
        return answer;
    }
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        answer.text = std::string("cannot start a probe: ") + strerror(errno);
        for (int fd : {fds[0], fds[1], shared[0], shared[1]})
            close(fd);
        return answer;
    }
    if (child == 0) {
        close(fds[0]);
        close(shared[0]);
        RunChild(path, fds[1], shared[1], parent);
    }
    close(shared[1]);
    // Set on both sides, so the group exists whichever runs first.
    setpgid(child, child);
    gProbeChild = child;
    close(fds[1]);
    int output = fds[0];
    fcntl(output, F_SETFL, O_NONBLOCK);
    fcntl(output, F_SETPIPE_SZ, kAnswerPipeSize);
    int ended = OpenProcessDescriptor(child);
    std::string text;
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    bool reaped = false;
    for (;;) {
        if (waitpid(child, &status, WNOHANG) == child) {
            reaped = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        std::array<pollfd, 2> waits{};
        nfds_t count = 0;
        waits[count++] = {requests, 0, 0}; // only its hang-up matters here
        // The child's end is what is waited for: one wake-up per probe. Its
        // answer fits the enlarged pipe; one that does not is drained every
        // little while. Without a process descriptor the end is looked for
        // often.
        if (ended >= 0)
            waits[count++] = {ended, POLLIN, 0};
        const int wait = ended >= 0 ? int(std::min<long long>(left, 50)) : int(std::min<long long>(left, 2));
        poll(waits.data(), count, wait);
        if (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            requestsHungUp_ = true;
            break;
        }
        if (output >= 0 && !ZVNReadAvailable(output, text))
            ZVNCloseDescriptor(output);
    }
    if (!reaped) {
        KillProbeChild(child);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    } else if (output >= 0) {
        ZVNReadAvailable(output, text);
    }
    // Processes the plug-in left behind go with the probe.
    kill(-child, SIGKILL);
    EndDescendants();
    gProbeChild = 0;
    ZVNCloseDescriptor(output);
    ZVNCloseDescriptor(ended);
    if (!reaped) {
        answer.kind = ZVNScanAnswer::Kind::TimedOut;
    } else if (WIFSIGNALED(status)) {
        answer.kind = ZVNScanAnswer::Kind::Signaled;
        answer.value = WTERMSIG(status);
    } else {
        answer.kind = ZVNScanAnswer::Kind::Exited;
        answer.value = WEXITSTATUS(status);
        answer.text = std::move(text);
        if (answer.value == kExitListed || answer.value == kExitNotListed)
            KeepSharedLibraries(shared[0]);
    }
    close(shared[0]);
    return answer;
}

void ZVNScanServer::KeepSharedLibraries(int from)
{
    if (!keepSharedLibraries_)
        return;
    // The child has ended: what the pipe holds is all it wrote.
    std::string names;
    ZVNReadAvailable(from, names);
    size_t start = 0;
    while (start < names.size()) {
        const size_t end = std::min(names.find('\n', start), names.size());
        const std::string name = names.substr(start, end - start);
        start = end + 1;
        if (!IsSystemLibrary(name) || !keptLibraries_.insert(name).second)
            continue;
        if (dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr)
            continue;
        // A library that starts a thread as it loads would leave the next
        // probes forked from a process with threads: keep no more.
        if (ThreadCount() > 1) {
            keepSharedLibraries_ = false;
            return;
        }
    }
}

void ZVNScanServer::RunChild(const std::string& path, int answer, int shared, pid_t parent)
{
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    setpgid(0, 0);
    // The probe dies with the scanner, however the scanner ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(kExitFailed);
    // The plug-in reads nothing of the requests, and what it prints goes to
    // the error stream, never into the answer.
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        _exit(kExitFailed);
    // The probe itself ends only through _exit: exit() or quick_exit() is
    // the plug-in's, and says so in the answer.
    gProbeAnswer = answer;
    on_exit(&OnProbeExit, nullptr);
    at_quick_exit(&OnProbeQuickExit);
    int code = kExitFailed;
    try {
        // The plug-in's library is held open here as well, so that once it
        // is probed the system libraries it pulled in can be named to the
        // scanner, which keeps them loaded for the probes after this one.
        void* held = nullptr;
        std::vector<std::string> before;
        std::string library;
        if (keepSharedLibraries_ && (CZVNVSTHost::IsVst2Path(path) || CZVNVSTHost::IsVst3Path(path))) {
            library = CZVNVSTHost::IsVst3Path(path) ? kg::vst::Vst3Module::LibraryPath(path).string() : path;
            before = LoadedLibraries();
            held = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        auto item = std::make_shared<CZVNVSTModuleListItemCfg>();
        item->SetModulePath(path);
        ZVNObjectVector list;
        if (host_->ProbePlugInHere(path, item, list) != 0 || list.empty()) {
            std::fprintf(stderr, "tonehost-scan: %s\n", host_->GetLastLoadError().c_str());
            code = kExitNotListed;
        } else {
            std::string text;
            bool written = true;
            for (const auto& entry : list) {
                std::string one;
                written = written && entry->GetDictionary()->SerializeToString(one) == 0;
                text += one + "\n\x1e\n";
            }
            code = written && ZVNWriteAll(answer, text) ? kExitListed : kExitFailed;
        }
        if (held != nullptr) {
            // Only from a probe that left no thread behind.
            if (ThreadCount() == 1) {
                std::string names;
                size_t count = 0;
                for (const std::string& name : LoadedLibraries()) {
                    if (count == kMaxSharedLibraries || name == library || !IsSystemLibrary(name) ||
                        std::find(before.begin(), before.end(), name) != before.end())
                        continue;
                    names += name + "\n";
                    ++count;
                }
                ZVNWriteAll(shared, names);
            }
            dlclose(held);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tonehost-scan: %s: %s\n", path.c_str(), error.what());
    } catch (...) {
        std::fprintf(stderr, "tonehost-scan: %s: the probe failed\n", path.c_str());
    }
    std::fflush(nullptr);
    // No exit handlers: what runs at exit is the scanner's, not the probe's.
    _exit(code);
}
