// For the crash test: `records_stress FILE` saves ever newer records into
// FILE as fast as it can, until it is killed; `records_stress --check FILE`
// says whether FILE holds whole records and prints their count of wins.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/shared/records_file.hpp"

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--check") {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) return std::cout << "missing\n", 0;
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const platform::ParsedRecords r = platform::parseRecords(text);
        if (r.status != platform::ParsedRecords::Ok) return std::cout << "broken: " << r.why << "\n", 1;
        std::cout << r.saved.records[0].solved << "\n";
        return 0;
    }
    if (argc != 2) {
        std::cerr << "usage: records_stress FILE | records_stress --check FILE\n";
        return 2;
    }
    platform::RecordsFile file(argv[1], std::cerr);
    platform::Saved saved = file.load();
    for (;;) {
        ++saved.records[0].solved;
        saved.records[1].bestSeconds = saved.records[0].solved;
        file.save(saved);
    }
}
