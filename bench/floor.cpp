// floor NAME MAPBYTES OUT: the system calls a conversion cannot do without
// and nothing else, as the floor bench/compare holds tamro against. Reads
// NAME.k_b 50 bytes and NAME.k_e 313 bytes at a time to their ends, writes
// five report lines to standard output with one write each, and writes
// MAPBYTES bytes to OUT in blocks of 128 (the last one shorter). No
// arithmetic, no formatting beyond the two counts.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::perror(what.c_str());
    std::exit(1);
}

// Reads the file one record at a time; returns the number of whole records.
long readRecords(const std::string& name, std::size_t size) {
    const int fd = ::open(name.c_str(), O_RDWR);  // as tamro opens its inputs
    if (fd < 0) fail(name);
    char record[313];
    long count = 0;
    for (;;) {
        const ::ssize_t got = ::read(fd, record, size);
        if (got < 0) fail(name);
        if (static_cast<std::size_t>(got) < size) break;
        ++count;
    }
    if (::close(fd) != 0) fail(name);
    return count;
}

void writeLine(const std::string& line) {
    const std::string bytes = line + "\r\n";
    if (::write(1, bytes.data(), bytes.size()) != static_cast<::ssize_t>(bytes.size())) fail("stdout");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: floor NAME MAPBYTES OUT\n");
        return 2;
    }
    const std::string base = argv[1];
    const long mapBytes = std::strtol(argv[2], nullptr, 10);
    const long brushes = readRecords(base + ".k_b", 50);
    const long entities = readRecords(base + ".k_e", 313);

    writeLine("TAMRO - Brannockhille");
    writeLine(std::string(21, '-'));
    writeLine(base + ".K_B: " + std::to_string(brushes) + " brushes read.");
    writeLine(base + ".K_E: " + std::to_string(entities) + " entities read.");
    writeLine(std::string("Writing: ") + argv[3]);

    const int fd = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) fail(argv[3]);
    char block[128] = {};
    for (long left = mapBytes; left > 0;) {
        const long n = left < 128 ? left : 128;
        if (::write(fd, block, static_cast<std::size_t>(n)) != n) fail(argv[3]);
        left -= n;
    }
    if (::close(fd) != 0) fail(argv[3]);
    return 0;
}
