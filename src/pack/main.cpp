// shici-pack CONTENT OUT: builds the application folder from the lesson sources.
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>

#include "pack/application.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: shici-pack CONTENT_DIR OUT_DIR\n";
    return 2;
  }
  auto started = std::chrono::steady_clock::now();
  try {
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    auto report = shici::pack::packApplication(argv[1], argv[2], jobs);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("shici-pack: %d lessons, %d modules, %.1f MB in %.1f s\n", report.lessons,
                report.modules, report.bytes / 1e6, seconds);
  } catch (const std::exception& e) {
    std::cerr << "shici-pack: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
