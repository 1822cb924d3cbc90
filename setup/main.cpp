// KVRSetup program entry. The dialog that edits data/config.ini comes with its own issue.
#include <cstdio>

int main() {
  std::puts("KVRSetup: the settings dialog is not built yet; edit data/config.ini by hand.");
  return 0;
}
