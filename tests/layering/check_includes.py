#!/usr/bin/env python3
"""Checks the layers by what each source file includes: arrows only point down.

The game's subsystems and the scene graph see the C++ standard library, GLM's maths and our own
headers of the layers below them; only platform/ and render/ include other libraries. The
compiler alone cannot tell, because every library's headers lie in /usr/include.

  check_includes.py <src folder>     prints each offending line and exits 1 if there is one
"""
import pathlib
import re
import sys

# The C++20 standard library's headers, with the C headers it carries as <cxxx>.
STANDARD = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution expected filesystem format forward_list
fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread
tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant
vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())

# Which of our folders each folder may include. The game's subsystems form one library and use
# each other; the track-file records sit with them in track/.
GAME = {"shell", "engine", "vehicle", "track", "fx", "menu", "gameflow"}
ALLOWED = {
    "platform": {"platform"},
    "scene": {"scene", "platform"},
    **{folder: GAME | {"scene", "platform"} for folder in GAME},
}

ANGLE = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
QUOTED = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')


def offences(src: pathlib.Path):
    for folder, allowed in sorted(ALLOWED.items()):
        for path in sorted((src / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                where = f"{path.relative_to(src)}:{number}"
                angle = ANGLE.match(line)
                if angle and folder != "platform":
                    header = angle.group(1)
                    if header not in STANDARD and not header.startswith("glm/"):
                        yield f"{where}: <{header}> is another library's header; only platform/ and render/ include those"
                quoted = QUOTED.match(line)
                if quoted and quoted.group(1) not in allowed:
                    yield f"{where}: {folder}/ may not include {quoted.group(1)}/ (a layer above it or beside it)"


def main() -> int:
    found = list(offences(pathlib.Path(sys.argv[1])))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
