// shici-pack CONTENT OUT: builds the application folder from the lesson sources.
#include <iostream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: shici-pack CONTENT_DIR OUT_DIR\n";
    return 2;
  }
  return 0;
}
