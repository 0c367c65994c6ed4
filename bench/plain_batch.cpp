// The floor for "tauvo-card batch": a plain program that writes the same
// files the same durable way, all temporaries first and then all renames,
// with one sync per file and one for the folder, and nothing else.
//
//   tauvo_bench_plain_batch BLOCK FOLDER NAMES
//
// BLOCK is a file whose content every output gets; NAMES holds one output
// name a line.

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s BLOCK FOLDER NAMES\n", argv[0]);
        return 2;
    }
    std::string block;
    {
        FILE *in = std::fopen(argv[1], "rb");
        if (!in)
            return 1;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
            block.append(buffer, n);
        std::fclose(in);
    }
    std::vector<std::string> names;
    {
        FILE *in = std::fopen(argv[3], "r");
        if (!in)
            return 1;
        char line[4096];
        while (std::fgets(line, sizeof(line), in)) {
            std::string name(line);
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                name.pop_back();
            if (!name.empty())
                names.push_back(name);
        }
        std::fclose(in);
    }
    const std::string folder(argv[2]);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        return 1;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string temporary = ".plain." + std::to_string(i);
        const int fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, block.data(), block.size()) != ssize_t(block.size()) || ::fsync(fd) != 0
            || ::close(fd) != 0)
            return 1;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string temporary = ".plain." + std::to_string(i);
        if (::renameat(dir, temporary.c_str(), dir, names[i].c_str()) != 0)
            return 1;
    }
    const bool synced = ::fsync(dir) == 0;
    ::close(dir);
    return synced ? 0 : 1;
}
