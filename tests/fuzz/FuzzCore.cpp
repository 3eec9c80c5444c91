/*
 * Turns a target, a seed and an index into one input, and keeps the scratch files and lookups the
 * targets work with. MakeInput seeds a Random from seed and index, then lets the target generate
 * the input itself, or takes a corpus entry through a few Mutate steps, with Garbage for some
 * inputs. Its draws come from that one generator, so adding, dropping or reordering a draw changes
 * what a recorded index stands for. Corpora and the scratch folder are function statics, built at
 * first use and kept for the process.
 */
#include "fuzz/FuzzCore.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fuzz {

// Tries strtold at each place and steps one character on where no number starts, so "a1 2" gives 1
// and 2, and "1-2" gives 1 and -2. strtold also takes inf, nan and hexadecimal, so callers must
// expect values that are not finite. Reading ends at the first zero byte.
std::vector<long double> NumbersIn(const std::string& text, std::size_t most) {
  std::vector<long double> values;
  const char* p = text.c_str();
  while (*p && values.size() < most) {
    char* end = nullptr;
    const long double v = std::strtold(p, &end);
    if (end == p) {
      ++p;
      continue;
    }
    values.push_back(v);
    p = end;
  }
  return values;
}

namespace {

// Texts a reader has to survive wherever a number or a word may stand.
const std::vector<std::string>& InterestingTexts() {
  // The zero byte is built with a count because the literal "\0" would convert to an empty string.
  static const std::vector<std::string> texts = {
      "0", "-0", "-1", "1", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
      "9223372036854775808", "65535", "32767", "32768", "-32769", "1e308", "-1e308", "1e309", "1e-320", "1E4933",
      "1E+99999", "-1E-99999", "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "0x7FFFFFFF", "1.#INF", "1e",
      "1e+", ".", "-", "+", "E", "\"", "'", "{", "}", "[", "]", "(", ")", "\t", ";", ",", "#", "$", "\\", "\x80",
      "\xFF", std::string(1, '\0'), std::string(300, '9'), std::string(5000, '1'), "0." + std::string(400, '0') + "1"};
  return texts;
}

// Binary fields a reader has to survive: counts and sizes at their limits,
// and the not-a-number and infinite reals of 8 and 10 bytes.
const std::vector<std::string>& InterestingFields() {
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> f;
    const std::uint32_t words[] = {0u, 1u, 0x7Fu, 0x80u, 0xFFu, 0x7FFFu, 0x8000u, 0xFFFFu, 0x7FFFFFFFu, 0x80000000u,
                                   0xFFFFFFFFu, 12001u, 32760u};
    for (std::uint32_t w : words) {
      // The first two bytes in memory: on a little-endian machine the low half, so 0x7FFFFFFF
      // gives FF FF here.
      f.push_back(std::string(reinterpret_cast<const char*>(&w), 2));
      f.push_back(std::string(reinterpret_cast<const char*>(&w), 4));
    }
    const double doubles[] = {__builtin_nan(""), __builtin_inf(), -__builtin_inf(), 1e308, 5e-324};
    for (double d : doubles) f.push_back(std::string(reinterpret_cast<const char*>(&d), 8));
    const long double extendeds[] = {__builtin_nanl(""), __builtin_infl(), -__builtin_infl(), 1e4930L};
    // On x86 a long double keeps its value in 10 bytes; the rest is padding and is left out.
    for (long double e : extendeds) f.push_back(std::string(reinterpret_cast<const char*>(&e), 10));
    return f;
  }();
  return fields;
}

// From 1 to size, but at most 16 three times in four, so that most chunks stay small. A caller
// that passes the bytes left after its start therefore cannot run past the end.
std::size_t ChunkLength(Random& random, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t limit = random.OneIn(4) ? size : std::min<std::size_t>(size, 16);
  return 1 + random.Below(limit);
}

// Where a number of the text starts, or any place.
std::size_t NumberPlace(const std::string& bytes, Random& random) {
  if (bytes.empty()) return 0;
  for (int tries = 0; tries < 8; ++tries) {
    const std::size_t at = random.Below(bytes.size());
    if (bytes[at] >= '0' && bytes[at] <= '9') {
      // Backs up to the first digit of the run: in "x=123" a hit on the 3 gives place 2. A point
      // stops it, so in "1.25" a hit on the 5 gives the place of the 2.
      std::size_t start = at;
      while (start > 0 && bytes[start - 1] >= '0' && bytes[start - 1] <= '9') --start;
      return start;
    }
  }
  return random.Below(bytes.size() + 1);
}

void SwapLineEnds(std::string& bytes, Random& random) {
  static const char* const from[] = {"\r\n", "\n", "\r", "\r\n", "\n"};
  static const char* const to[] = {"\n", "\r\n", "\n", "\r", "\r"};
  const int k = static_cast<int>(random.Below(5));
  const std::string f = from[k], t = to[k];
  const bool all = random.OneIn(2);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  bool done = false;
  for (std::size_t i = 0; i < bytes.size();) {
    // A lone "\n" or "\r" matches only outside a "\r\n" pair. With "\n" to "\r\n", "a\r\nb\n"
    // keeps its first end and changes its second; without the check the first would become
    // "\r\r\n".
    if (!done && bytes.compare(i, f.size(), f) == 0 && (f != "\n" || i == 0 || bytes[i - 1] != '\r') &&
        (f != "\r" || i + 1 >= bytes.size() || bytes[i + 1] != '\n')) {
      out += t;
      i += f.size();
      // Unless all are to change, each replacement has one chance in three of being the last, so
      // the ends change up to some place and the file is mixed after it.
      if (!all && random.OneIn(3)) done = true;
    } else {
      out += bytes[i++];
    }
  }
  bytes.swap(out);
}

}  // namespace

// One draw picks the step. A step that needs bytes, a corpus or words does nothing when they are
// missing, so empty arguments are allowed. The result may be longer than the input; cutting it is
// left to the caller.
void Mutate(std::string& bytes, const std::vector<std::string>& corpus, const std::vector<std::string>& words,
            Random& random) {
  const std::size_t size = bytes.size();
  switch (random.Below(13)) {
    case 0: {  // bit flips
      const int flips = 1 + static_cast<int>(random.Below(8));
      for (int f = 0; f < flips && !bytes.empty(); ++f)
        bytes[random.Below(bytes.size())] ^= static_cast<char>(1u << random.Below(8));
      break;
    }
    case 1:  // bytes set at random
      for (int f = 0, n = 1 + static_cast<int>(random.Below(4)); f < n && !bytes.empty(); ++f)
        bytes[random.Below(bytes.size())] = static_cast<char>(random.Next());
      break;
    case 2: {  // a chunk of random bytes inserted
      std::string chunk(ChunkLength(random, 32), '\0');
      for (char& c : chunk) c = static_cast<char>(random.Next());
      bytes.insert(random.Below(size + 1), chunk);
      break;
    }
    case 3:  // a chunk deleted
      if (size > 0) {
        const std::size_t at = random.Below(size);
        bytes.erase(at, ChunkLength(random, size - at));
      }
      break;
    case 4:  // a chunk duplicated, in place or elsewhere
      if (size > 0) {
        const std::size_t at = random.Below(size);
        // The chunk is a copy, since the insertions below move the bytes it came from.
        const std::string chunk = bytes.substr(at, ChunkLength(random, size - at));
        const int times = random.OneIn(8) ? 1 + static_cast<int>(random.Below(64)) : 1;
        const std::size_t to = random.OneIn(2) ? at : random.Below(size + 1);
        for (int t = 0; t < times; ++t) bytes.insert(to, chunk);
      }
      break;
    case 5:  // splice: the head of this input and the tail of another
      // Pick takes an element even of an empty vector, so the check has to come first.
      if (!corpus.empty()) {
        const std::string& other = random.Pick(corpus);
        bytes = bytes.substr(0, random.Below(size + 1)) + other.substr(random.Below(other.size() + 1));
      }
      break;
    case 6: {  // a number of the text replaced by an interesting one
      const std::size_t at = NumberPlace(bytes, random);
      std::size_t end = at;
      // Takes in fraction and exponent: from the 1 of "-1.5e-3;" the run is "1.5e-3", and the
      // minus before it stays. Where no such character stands, the run is empty and the text is
      // inserted.
      while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == '.' ||
                                    bytes[end] == 'E' || bytes[end] == 'e' || bytes[end] == '-' || bytes[end] == '+'))
        ++end;
      bytes.replace(at, end - at, random.Pick(InterestingTexts()));
      break;
    }
    case 7: {  // an interesting binary field written over the bytes
      const std::string& field = random.Pick(InterestingFields());
      // Overwriting keeps the length, so the fields behind it stay at their offsets. The size
      // check also keeps the unsigned subtraction from wrapping.
      if (size >= field.size()) bytes.replace(random.Below(size - field.size() + 1), field.size(), field);
      break;
    }
    case 8:
      SwapLineEnds(bytes, random);
      break;
    case 9:  // cut short
      bytes.resize(random.Below(size + 1));
      break;
    case 10:  // a keyword of the format
      if (!words.empty()) {
        std::string w = random.Pick(words);
        if (random.OneIn(2)) w = " " + w + " ";
        bytes.insert(random.Below(size + 1), w);
      }
      break;
    case 11: {  // a line repeated, dropped or exchanged with another
      std::vector<std::string> lines;
      std::size_t start = 0;
      // Each piece keeps its line end, so joining the pieces gives the same bytes back. "\r\n"
      // counts as two ends: "a\r\nb" becomes "a\r", "\n" and "b". The round at i == size adds the
      // last piece, which is empty after a final line end.
      for (std::size_t i = 0; i <= bytes.size(); ++i)
        if (i == bytes.size() || bytes[i] == '\n' || bytes[i] == '\r') {
          lines.push_back(bytes.substr(start, i + (i < bytes.size() ? 1 : 0) - start));
          start = i + 1;
        }
      if (lines.size() < 2) break;
      const std::size_t a = random.Below(lines.size()), b = random.Below(lines.size());
      const int how = static_cast<int>(random.Below(3));
      if (how == 0) lines.insert(lines.begin() + b, lines[a]);
      if (how == 1) lines.erase(lines.begin() + a);
      if (how == 2) std::swap(lines[a], lines[b]);
      bytes.clear();
      for (const std::string& l : lines) bytes += l;
      break;
    }
    default:  // an interesting text inserted
      bytes.insert(random.Below(size + 1), random.Pick(InterestingTexts()));
      break;
  }
}

namespace {

// Shorter than 256 bytes seven times in eight, otherwise shorter than 4096. The words case stops
// only once the length is reached, so its last word may overshoot it.
std::string Garbage(const Target& target, Random& random) {
  std::string bytes;
  const std::size_t length = random.Below(random.OneIn(8) ? 4096 : 256);
  switch (random.Below(3)) {
    case 0:  // any bytes
      bytes.resize(length);
      for (char& c : bytes) c = static_cast<char>(random.Next());
      break;
    case 1: {  // printable text in lines
      static const char alphabet[] = "abcXYZ0123456789 .,;:=+-*/^()[]{}\"'#$\t\r\n";
      // The -1 leaves out the zero byte that ends the literal.
      for (std::size_t i = 0; i < length; ++i) bytes += alphabet[random.Below(sizeof alphabet - 1)];
      break;
    }
    default: {  // words of the format and interesting texts
      while (bytes.size() < length) {
        if (!target.Words.empty() && random.OneIn(2))
          bytes += random.Pick(target.Words);
        else
          bytes += random.Pick(InterestingTexts()).substr(0, 40);
        bytes += random.OneIn(4) ? "\r\n" : " ";
      }
      break;
    }
  }
  return bytes;
}

// Corpora are kept by target name, so two targets of one name would share the first one's seeds.
// Map entries do not move when others are added, so the returned reference stays valid.
const std::vector<std::string>& CorpusOf(const Target& target) {
  static std::map<std::string, std::vector<std::string>> corpora;
  auto found = corpora.find(target.Name);
  if (found != corpora.end()) return found->second;
  std::vector<std::string> seeds = target.Seeds ? target.Seeds() : std::vector<std::string>{};
  for (std::string& s : seeds)
    if (s.size() > target.MaxBytes) s.resize(target.MaxBytes);
  return corpora.emplace(target.Name, std::move(seeds)).first->second;
}

}  // namespace

std::string MakeInput(const Target& target, std::uint64_t seed, std::uint64_t index) {
  // The + 1 keeps seed 0 with index 0 from starting at state 0.
  Random random(seed * 0x2545F4914F6CDD1Dull ^ (index + 1) * 0x9E3779B97F4A7C15ull);
  random.Next();
  if (target.Generate) {
    std::string model = target.Generate(random);
    // One in four generated models is damaged as well.
    if (random.OneIn(4)) Mutate(model, {}, target.Words, random);
    return model;
  }
  const std::vector<std::string>& corpus = CorpusOf(target);
  // The corpus itself first, then mostly mutants, one in sixteen garbage.
  if (index < corpus.size()) return corpus[index];
  if (corpus.empty() || random.OneIn(16)) return Garbage(target, random);
  std::string bytes = random.Pick(corpus);
  const int steps = 1 + static_cast<int>(random.Below(random.OneIn(4) ? 16 : 4));
  for (int s = 0; s < steps; ++s) {
    Mutate(bytes, corpus, target.Words, random);
    // Cut after each step, not just at the end, because repeated duplication would multiply the
    // length.
    if (bytes.size() > target.MaxBytes) bytes.resize(target.MaxBytes);
  }
  return bytes;
}

namespace {

constexpr std::string_view ScratchPrefix = "zov-fuzz-";

// Removes the scratch folders "zov-fuzz-<process>-XXXXXX" of base whose
// process has ended: one that aborted on a finding never removed its own.
void SweepEndedScratch(const std::filesystem::path& base) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(ScratchPrefix)) continue;
    char* end = nullptr;
    // "zov-fuzz-1234-Ab3dEf" gives 1234 with end on the dash. A name without a number gives 0 and
    // is passed over.
    const long pid = std::strtol(name.c_str() + ScratchPrefix.size(), &end, 10);
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder fails S_ISDIR and is left
    // alone, as is another user's folder.
    if (pid <= 0 || *end != '-' || ::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    // Signal 0 delivers nothing and only asks whether the process exists. Just ESRCH means it has
    // ended; EPERM means it runs under another user, so the folder stays.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry.path(), ec);
  }
}

}  // namespace

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    // In memory where there is such a folder: a file rewritten in place on a
    // disk file system waits for the disk on every input.
    std::error_code ec;
    const char* chosen = std::getenv("ZOV_FUZZ_SCRATCH");
    const bool shm = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0;
    const std::filesystem::path base = chosen != nullptr && std::filesystem::is_directory(chosen, ec) ? chosen
                                       : shm ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    SweepEndedScratch(base);
    // mkdtemp replaces the six X in place, so pattern holds the real folder name afterwards.
    std::string pattern =
        (base / (std::string(ScratchPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    // Without a folder of its own the process writes in the temporary folder
    // and removes nothing of it at its end.
    if (!mkdtemp(pattern.data())) return std::filesystem::temp_directory_path().string();
    // An atexit handler cannot capture, so the name is a static. It is built before the handler is
    // registered and is therefore destroyed only after the handler has run.
    static const std::string removed = pattern;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removed, ec);
    });
    return pattern;
  }();
  return folder;
}

std::string ScratchFile(std::string_view name) { return ScratchFolder() + "/" + std::string(name); }

// Truncates the existing file instead of replacing it, so its other hard links see the new bytes
// and its extended attributes remain. Failures are not reported.
void WriteScratch(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered, so the loop goes on from where it stopped.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  // A missing file and an empty one both give an empty string.
  all << in.rdbuf();
  return all.str();
}

std::string SourcePath(std::string_view relative) {
  return std::string(ZOV_SOURCE_DIR) + "/" + std::string(relative);
}

Result RunTarget(const Target& target, const std::string& bytes) {
  // A target may return the last alert as its refusal note; a text left from an earlier input
  // would be reported for this one.
  LastAlert().clear();
  return target.Run(bytes);
}

// The name must match exactly. The pointer leads into the list held by Targets(); an unknown name
// gives null.
const Target* FindTarget(std::string_view name) {
  for (const Target& t : Targets())
    if (t.Name == name) return &t;
  return nullptr;
}

}  // namespace fuzz
