// zentrav: the program entry. Reads the command line, sets up the host's
// file system and the terminal, runs the shell or a scriptable translation,
// and turns the ways a run can end early (a failed file operation, a
// signal) into one line on standard error and an exit status, with the
// terminal restored first.

#include "app/command_line.h"
#include "app/preview_command.h"
#include "dxf_reader/dxf_to_tarn.h"
#include "platform/fatal_io_error.h"
#include "platform/host_files.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "shell/main_loop.h"
#include "tarn_reader/tarn_to_dxf.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int BAD_COMMAND_LINE_STATUS = 2;
constexpr int FAILURE_STATUS = 1;
constexpr int SIGNAL_STATUS_BASE = 128;

int runInteractive(const zentrav::CommandLine& commandLine) {
    using namespace zentrav;
    std::unique_ptr<HostFiles> files = makeHostFiles(commandLine.drives);
    std::unique_ptr<Terminal> terminal;
    try {
        terminal = makeCursesTerminal();
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "zentrav: %s\n", error.what());
        return FAILURE_STATUS;
    }
    int status = 0;
    try {
        Console console{.terminal = *terminal};
        ShellState shell{.console = console, .files = *files};
        status = runShell(
            shell,
            {.translateTarnToDxf = translateTarnToDxf,
             .translateDxfToTarn = translateDxfToTarn,
             .tarnFileAsDxf =
                 [](const std::string& tarn) {
                     return tarnFileAsDxf(tarn, translateTarnToDxfWithOptions);
                 }},
            commandLine.parameters);
    } catch (const FatalIoError& error) {
        terminal.reset();
        std::fprintf(stderr, "zentrav: %s failed: %s: %s\n", error.operation.c_str(),
                     error.file.c_str(), error.reason.c_str());
        return FAILURE_STATUS;
    } catch (const Interrupted& interrupted) {
        terminal.reset();
        return SIGNAL_STATUS_BASE + interrupted.signalNumber;
    }
    terminal.reset();
    return status;
}

// A scriptable translation: no terminal, the dialog's answers given on the
// command line.
int runScripted(const zentrav::CommandLine& commandLine) {
    using namespace zentrav;
    std::unique_ptr<HostFiles> files = makeHostFiles(commandLine.drives);
    TranslationRequest request = commandLine.translation;
    request.batch.progress = !request.batch.quiet && isatty(STDERR_FILENO) == 1;
    request.batch.outputOnTerminal = isatty(STDOUT_FILENO) == 1;
    try {
        if (commandLine.mode == CommandMode::TarnToDxf) {
            return runTarnToDxfCommand(*files, request, translateTarnToDxfWithOptions, std::cout,
                                       std::cerr);
        }
        return runDxfToTarnCommand(*files, request, translateDxfToTarnWithOptions, std::cout,
                                   std::cerr);
    } catch (const Interrupted& interrupted) {
        return SIGNAL_STATUS_BASE + interrupted.signalNumber;
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace zentrav;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (isPreviewCommand(arguments)) {
        installInterruptHandlers();
        try {
            return runPreviewCommand(
                arguments, {translateTarnToDxfWithOptions, translateDxfToTarnWithOptions},
                std::cout, std::cerr);
        } catch (const Interrupted& interrupted) {
            return SIGNAL_STATUS_BASE + interrupted.signalNumber;
        }
    }
    const CommandLine commandLine = readCommandLine(arguments);
    switch (commandLine.mode) {
    case CommandMode::Help:
        std::fputs(helpText().c_str(), stdout);
        return 0;
    case CommandMode::Version:
        std::printf("zentrav %s\n", ZENTRAV_VERSION);
        return 0;
    case CommandMode::BadCommandLine:
        std::fprintf(stderr, "zentrav: %s\n%s", commandLine.problem.c_str(), usageText().c_str());
        return BAD_COMMAND_LINE_STATUS;
    case CommandMode::TarnToDxf:
    case CommandMode::DxfToTarn:
    case CommandMode::Interactive:
        break;
    }
    // Before any file is made: a signal unwinds the run, a crash removes
    // what it leaves, and a failing write to a pipe or past the file-size
    // limit is an ordinary failure.
    installInterruptHandlers();
    installCrashHandlers();
    if (commandLine.mode == CommandMode::Interactive) {
        return runInteractive(commandLine);
    }
    return runScripted(commandLine);
}
