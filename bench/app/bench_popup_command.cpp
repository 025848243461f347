// SPDX-License-Identifier: GPL-3.0-or-later
// The command a desktop shortcut runs: `wrenfold --popup` as a process of its
// own, against a running Wrenfold, from its start to its exit. The running
// program draws offscreen in a private home, runtime folder and settings.
// Besides the wall time of each command (median, p99, longest), cpu_ms_per_command
// is the processor time the command itself used, which a busy machine
// inflates far less than the wall time. Another build of the program may be
// named as the first argument.
#include "StepTimes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char* binary = WRENFOLD_BINARY;

double childProcessorSeconds()
{
    rusage usage = {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& time) {
        return time.tv_sec + time.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The environment the benchmark runs in, with the folders of `root` in place
// of the user's and no display for the sending command.
std::vector<std::string> privateEnvironment(const QString& root)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        if (variable.rfind("HOME=", 0) != 0 && variable.rfind("XDG_", 0) != 0 &&
            variable.rfind("DISPLAY=", 0) != 0 && variable.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            variable.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            variables.push_back(variable);
        }
    }
    const std::string base = QDir(root).absolutePath().toStdString();
    variables.push_back("HOME=" + base + "/home");
    variables.push_back("XDG_CONFIG_HOME=" + base + "/config");
    variables.push_back("XDG_DATA_HOME=" + base + "/data");
    variables.push_back("XDG_CACHE_HOME=" + base + "/cache");
    variables.push_back("XDG_RUNTIME_DIR=" + base + "/runtime");
    variables.push_back("QT_QPA_PLATFORM=offscreen");
    return variables;
}

pid_t spawn(const char* option, const std::vector<std::string>& environment)
{
    std::vector<char*> variables;
    for (const std::string& variable : environment) {
        variables.push_back(const_cast<char*>(variable.c_str()));
    }
    variables.push_back(nullptr);
    std::vector<char*> arguments{const_cast<char*>(binary)};
    if (option != nullptr) {
        arguments.push_back(const_cast<char*>(option));
    }
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, binary, &actions, nullptr, arguments.data(), variables.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int exitStatus(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void popupCommand(benchmark::State& state)
{
    QTemporaryDir root;
    for (const char* folder : {"home", "config", "data", "cache", "runtime"}) {
        QDir(root.path()).mkpath(QString::fromLatin1(folder));
    }
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const std::vector<std::string> environment = privateEnvironment(root.path());
    const pid_t running = spawn(nullptr, environment);
    const QString socket =
        root.filePath(QStringLiteral("runtime/wrenfold-%1.socket")).arg(::getuid());
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(socket) && !deadline.hasExpired()) {
        QThread::msleep(10);
    }
    if (running < 0 || !QFile::exists(socket)) {
        state.SkipWithError("the running Wrenfold did not start");
        return;
    }

    StepTimes steps;
    int commands = 0;
    const double processorBefore = childProcessorSeconds();
    for (auto _ : state) {
        // Opens the popup, then closes it: each run leaves it as it was.
        for (int toggle = 0; toggle < 2; ++toggle) {
            int status = -1;
            steps.time([&] { status = exitStatus(spawn("--popup", environment)); });
            ++commands;
            if (status != 0) {
                state.SkipWithError("wrenfold --popup failed");
                break;
            }
        }
    }
    steps.report(state);
    state.counters["cpu_ms_per_command"] =
        (childProcessorSeconds() - processorBefore) * 1000.0 / std::max(commands, 1);

    ::kill(running, SIGTERM);
    exitStatus(running);
}

} // namespace

BENCHMARK(popupCommand)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    if (argc > 1) {
        binary = argv[1];
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
