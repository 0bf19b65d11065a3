#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CheckMissionsCommand.h"
#include "app/CommandLine.h"
#include "app/SimulateCommand.h"

#include <unistd.h>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The catalogue checker takes a file, not the game's options.
    if (!args.empty() && args.front() == "check-missions") {
        return tw::runCheckMissions({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    // The balance simulator plays many headless runs with the bot, with options of its own.
    if (!args.empty() && args.front() == "simulate") {
        return tw::runSimulate({args.begin() + 1, args.end()}, std::cout, std::cerr,
                               isatty(fileno(stdout)) == 1);
    }
    std::string error;
    const auto commandLine = tw::parseCommandLine(args, error);
    if (!commandLine) {
        std::cerr << "tumblewick: " << error << "\n" << tw::tryHelp(tw::serviceCommandWord(args));
        return 2;
    }
    return tw::runApp(*commandLine, std::cout, std::cerr, [](int status) {
#if !defined(__SANITIZE_ADDRESS__)
        // Everything is saved: closing the window and the audio device would only wait on
        // SDL's threads (its audio hotplug thread alone takes 40-100 ms). The sanitizer build
        // tears down as usual so the leak checker sees every object freed.
        std::cout.flush();
        std::cerr.flush();
        std::_Exit(status);
#else
        (void)status;
#endif
    });
}
