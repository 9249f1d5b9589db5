// interleave ROUNDS NAME=COMMAND... : times commands in turn, one run of each
// per round in an order shuffled each round, so that whatever else the
// machine does falls on all of them alike. Each run is started with posix_spawn from this small process (not
// forked from an interpreter, whose pages a forked child would pay for) and
// its CPU time (user + system) read from wait4. Prints, per command, the
// median CPU and wall time with their spread (the 10th to 90th percentile)
// and the ratio of medians to the last command; with --json FILE, also the
// medians as {"NAME": {"wall": s, "cpu": s}, ...}.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> wall, cpu;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// The value at fraction `p` of the sorted samples (nearest rank).
double quantile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

void runOnce(Command& command, const posix_spawn_file_actions_t& actions) {
    std::vector<char*> argv;
    for (std::string& arg : command.argv) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "interleave: cannot start %s\n", argv[0]);
        std::exit(2);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("interleave: wait4");
        std::exit(2);
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "interleave: %s ended with status %d\n", command.name.c_str(), status);
        std::exit(2);
    }
    command.wall.push_back(wall.count());
    command.cpu.push_back(seconds(usage.ru_utime) + seconds(usage.ru_stime));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string json;
    if (const auto it = std::find(args.begin(), args.end(), "--json"); it != args.end() && it + 1 != args.end()) {
        json = *(it + 1);
        args.erase(it, it + 2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: interleave ROUNDS NAME=COMMAND... [--json FILE]\n");
        return 2;
    }
    const int rounds = std::atoi(args[0].c_str());
    std::vector<Command> commands;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::size_t eq = args[i].find('=');
        Command command{args[i].substr(0, eq), {}, {}, {}};
        std::istringstream words(args[i].substr(eq + 1));
        for (std::string word; words >> word;) command.argv.push_back(word);
        commands.push_back(std::move(command));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::size_t> order(commands.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::mt19937 shuffler(1226);
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (const std::size_t i : order) runOnce(commands[i], actions);
    }
    const Command& last = commands.back();
    const double lastWall = quantile(last.wall, 0.5), lastCpu = quantile(last.cpu, 0.5);
    std::string out = "{";
    for (const Command& c : commands) {
        const double wall = quantile(c.wall, 0.5), cpu = quantile(c.cpu, 0.5);
        std::printf(
            "%-24s CPU %6.3f ms (%.3f..%.3f), wall %6.3f ms (%.3f..%.3f), medians of %d"
            "   / %s: CPU %.3f, wall %.3f\n",
            c.name.c_str(), cpu * 1e3, quantile(c.cpu, 0.1) * 1e3, quantile(c.cpu, 0.9) * 1e3, wall * 1e3,
            quantile(c.wall, 0.1) * 1e3, quantile(c.wall, 0.9) * 1e3, rounds, last.name.c_str(), cpu / lastCpu,
            wall / lastWall);
        char entry[256];
        std::snprintf(entry, sizeof entry, "%s\"%s\": {\"wall\": %.9f, \"cpu\": %.9f}", out.size() > 1 ? ", " : "",
                      c.name.c_str(), wall, cpu);
        out += entry;
    }
    if (!json.empty()) std::ofstream(json) << out << "}\n";
    return 0;
}
