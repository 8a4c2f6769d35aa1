// Builds the toolbar picture resources at build time: reads ToolbarImages.txt (key and picture
// source per line), takes each picture from the Tango icon theme or from our own strips, and
// writes one generated source holding the resource table of the command keys
// (TOOLBARIMAGECOMMANDS), the normal and grayed strips of 16 and 32 pixels (24-bit BMP files,
// olive RGB 128, 128, 0 where the picture is transparent) and the More buttons arrow
// (MORECMDS), with resources::RegisterToolbarImages().
//
//   toolbarstrip <ToolbarImages.txt> <tango folder> <own 16 png> <own 32 png> <output.cpp>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(path + ": cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An RGBA picture, rows top-down.
struct Picture {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Rgba;
};

std::uint32_t Be32(const std::string& d, std::size_t at) {
  if (at + 4 > d.size()) throw Failure("truncated PNG");
  return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 8 |
         static_cast<unsigned char>(d[at + 3]);
}

int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// The 8-bit, non-interlaced PNG pictures of the icon theme and of our own strips.
Picture DecodePng(const std::string& path) {
  const std::string d = ReadAll(path);
  if (d.size() < 8 || d.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) throw Failure(path + ": not a PNG file");
  std::size_t at = 8;
  Picture p;
  int depth = 0, colorType = 0, interlace = 0;
  std::string idat, palette, trns;
  while (at + 8 <= d.size()) {
    const std::uint32_t length = Be32(d, at);
    const std::string type = d.substr(at + 4, 4);
    if (at + 12 + length > d.size()) throw Failure(path + ": truncated chunk");
    const std::string data = d.substr(at + 8, length);
    if (type == "IHDR") {
      p.Width = static_cast<int>(Be32(data, 0));
      p.Height = static_cast<int>(Be32(data, 4));
      depth = static_cast<unsigned char>(data[8]);
      colorType = static_cast<unsigned char>(data[9]);
      interlace = static_cast<unsigned char>(data[12]);
    } else if (type == "PLTE") {
      palette = data;
    } else if (type == "tRNS") {
      trns = data;
    } else if (type == "IDAT") {
      idat += data;
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  if (depth != 8 || interlace != 0 || p.Width <= 0 || p.Height <= 0 || p.Width > 8192 || p.Height > 8192)
    throw Failure(path + ": only 8-bit, non-interlaced pictures are taken");
  int channels = 0;
  switch (colorType) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: throw Failure(path + ": unknown colour type");
  }
  const std::size_t stride = static_cast<std::size_t>(p.Width) * channels;
  std::vector<std::uint8_t> raw((stride + 1) * p.Height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())) != Z_OK ||
      rawSize != raw.size())
    throw Failure(path + ": damaged image data");
  std::vector<std::uint8_t> rows(stride * p.Height);
  for (int y = 0; y < p.Height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* in = &raw[y * (stride + 1) + 1];
    std::uint8_t* out = &rows[y * stride];
    const std::uint8_t* up = y > 0 ? &rows[(y - 1) * stride] : nullptr;
    for (std::size_t x = 0; x < stride; ++x) {
      const int a = x >= static_cast<std::size_t>(channels) ? out[x - channels] : 0;
      const int b = up ? up[x] : 0;
      const int c = up && x >= static_cast<std::size_t>(channels) ? up[x - channels] : 0;
      int v = in[x];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) / 2; break;
        case 4: v += Paeth(a, b, c); break;
        default: throw Failure(path + ": unknown filter");
      }
      out[x] = static_cast<std::uint8_t>(v);
    }
  }
  p.Rgba.resize(static_cast<std::size_t>(p.Width) * p.Height * 4);
  for (std::size_t i = 0; i < static_cast<std::size_t>(p.Width) * p.Height; ++i) {
    std::uint8_t* o = &p.Rgba[i * 4];
    const std::uint8_t* s = &rows[i * channels];
    switch (colorType) {
      case 0: o[0] = o[1] = o[2] = s[0]; o[3] = 255; break;
      case 2: o[0] = s[0]; o[1] = s[1]; o[2] = s[2]; o[3] = 255; break;
      case 3: {
        const std::size_t e = s[0];
        if (e * 3 + 2 >= palette.size()) throw Failure(path + ": palette index out of range");
        o[0] = static_cast<std::uint8_t>(palette[e * 3]);
        o[1] = static_cast<std::uint8_t>(palette[e * 3 + 1]);
        o[2] = static_cast<std::uint8_t>(palette[e * 3 + 2]);
        o[3] = e < trns.size() ? static_cast<std::uint8_t>(trns[e]) : 255;
        break;
      }
      case 4: o[0] = o[1] = o[2] = s[0]; o[3] = s[1]; break;
      default: o[0] = s[0]; o[1] = s[1]; o[2] = s[2]; o[3] = s[3]; break;
    }
  }
  return p;
}

constexpr std::uint8_t OliveR = 128, OliveG = 128, OliveB = 0;

// A strip of count pictures of size x size, 24-bit BGR rows top-down, olive where transparent.
struct Strip {
  int Size = 16, Count = 0;
  std::vector<std::uint8_t> Bgr;
  void Init(int size, int count) {
    Size = size;
    Count = count;
    Bgr.assign(static_cast<std::size_t>(size) * count * size * 3, 0);
    for (std::size_t i = 0; i < Bgr.size(); i += 3) {
      Bgr[i] = OliveB;
      Bgr[i + 1] = OliveG;
      Bgr[i + 2] = OliveR;
    }
  }
  void Put(int index, const Picture& p, int sourceX, bool grayed) {
    for (int y = 0; y < Size && y < p.Height; ++y)
      for (int x = 0; x < Size && sourceX + x < p.Width; ++x) {
        const std::uint8_t* s = &p.Rgba[(static_cast<std::size_t>(y) * p.Width + sourceX + x) * 4];
        if (s[3] < 96) continue;  // transparent: stays olive
        // Half-transparent edges are laid over the light grey of button faces.
        int r = (s[0] * s[3] + 0xEF * (255 - s[3])) / 255;
        int g = (s[1] * s[3] + 0xEF * (255 - s[3])) / 255;
        int b = (s[2] * s[3] + 0xEF * (255 - s[3])) / 255;
        if (grayed) {
          const int luma = (r * 30 + g * 59 + b * 11) / 100;
          r = g = b = 112 + luma * 128 / 255;  // lighter greys, as disabled pictures look
        }
        if (r == OliveR && g == OliveG && b == OliveB) b = 1;  // never the transparent colour
        std::uint8_t* o = &Bgr[(static_cast<std::size_t>(y) * Size * Count + static_cast<std::size_t>(index) * Size + x) * 3];
        o[0] = static_cast<std::uint8_t>(b);
        o[1] = static_cast<std::uint8_t>(g);
        o[2] = static_cast<std::uint8_t>(r);
      }
  }
  std::string Bmp() const { return MakeBmp(Size * Count, Size, Bgr); }

  static void Le16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 255);
    s += static_cast<char>((v >> 8) & 255);
  }
  static void Le32(std::string& s, std::uint32_t v) {
    Le16(s, v & 0xFFFF);
    Le16(s, v >> 16);
  }
  static std::string MakeBmp(int width, int height, const std::vector<std::uint8_t>& bgr) {
    const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::string s = "BM";
    Le32(s, static_cast<std::uint32_t>(54 + row * height));
    Le32(s, 0);
    Le32(s, 54);
    Le32(s, 40);
    Le32(s, static_cast<std::uint32_t>(width));
    Le32(s, static_cast<std::uint32_t>(height));
    Le16(s, 1);
    Le16(s, 24);
    for (int i = 0; i < 6; ++i) Le32(s, 0);
    for (int y = height - 1; y >= 0; --y) {
      s.append(reinterpret_cast<const char*>(&bgr[static_cast<std::size_t>(y) * width * 3]), static_cast<std::size_t>(width) * 3);
      s.append(row - static_cast<std::size_t>(width) * 3, '\0');
    }
    return s;
  }
};

// The arrow of the More buttons button: 8 x 11, black on olive.
std::string MoreArrow() {
  static const char* rows[11] = {"........", "##..##..", ".##..##.", "..##..##", ".##..##.", "##..##..",
                                 "........", "........", "#######.", ".#####..", "..###..."};
  std::vector<std::uint8_t> bgr;
  for (const char* r : rows)
    for (int x = 0; x < 8; ++x) {
      const bool set = r[x] == '#';
      bgr.push_back(set ? 0 : OliveB);
      bgr.push_back(set ? 0 : OliveG);
      bgr.push_back(set ? 0 : OliveR);
    }
  return Strip::MakeBmp(8, 11, bgr);
}

void AppendBytes(std::string& out, const std::string& name, const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  out += "alignas(4) const std::uint8_t " + name + "[] = {";
  for (std::size_t j = 0; j < bytes.size(); ++j) {
    if (j % 16 == 0) out += "\n   ";
    const auto b = static_cast<unsigned char>(bytes[j]);
    out += " 0x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
    out += ',';
  }
  out += "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc != 6) {
      std::fprintf(stderr, "usage: toolbarstrip <ToolbarImages.txt> <tango folder> <own16.png> <own32.png> <output.cpp>\n");
      return 2;
    }
    const std::string tango = argv[2];
    const Picture own16 = DecodePng(argv[3]), own32 = DecodePng(argv[4]);
    std::vector<std::pair<std::int64_t, std::string>> entries;
    std::istringstream lines(ReadAll(argv[1]));
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos) throw Failure(std::string(argv[1]) + ":" + std::to_string(lineNo) + ": no tab");
      const std::int64_t key = std::stoll(line.substr(0, tab));
      if (key < INT32_MIN || key > INT32_MAX || (!entries.empty() && key <= entries.back().first))
        throw Failure(std::string(argv[1]) + ":" + std::to_string(lineNo) + ": keys must ascend strictly");
      entries.emplace_back(key, line.substr(tab + 1));
    }
    const int count = static_cast<int>(entries.size());
    Strip normal16, grayed16, normal32, grayed32;
    normal16.Init(16, count);
    grayed16.Init(16, count);
    normal32.Init(32, count);
    grayed32.Init(32, count);
    std::string keys;
    for (int i = 0; i < count; ++i) {
      const auto& [key, source] = entries[i];
      const auto k = static_cast<std::uint32_t>(static_cast<std::int32_t>(key));
      for (int s = 0; s < 32; s += 8) keys += static_cast<char>((k >> s) & 255);
      if (source.rfind("own:", 0) == 0) {
        const int n = std::stoi(source.substr(4));
        if (n < 0 || (n + 1) * 16 > own16.Width || (n + 1) * 32 > own32.Width)
          throw Failure("own picture " + source + " is not in the strips");
        normal16.Put(i, own16, n * 16, false);
        grayed16.Put(i, own16, n * 16, true);
        normal32.Put(i, own32, n * 32, false);
        grayed32.Put(i, own32, n * 32, true);
      } else {
        const Picture p16 = DecodePng(tango + "/16x16/" + source + ".png");
        const Picture p32 = DecodePng(tango + "/32x32/" + source + ".png");
        normal16.Put(i, p16, 0, false);
        grayed16.Put(i, p16, 0, true);
        normal32.Put(i, p32, 0, false);
        grayed32.Put(i, p32, 0, true);
      }
    }
    std::string out =
        "// Generated by resources/toolbarstrip from resources/ToolbarImages.txt; do not edit.\n"
        "#include <cstdint>\n\n#include \"platform/Resources.h\"\n#include \"resources/ToolbarImages.h\"\n\n"
        "namespace {\n\n";
    const std::vector<std::pair<std::string, std::string>> resources = {
        {"TOOLBARIMAGECOMMANDS", keys},   {"NORMALTOOLBARIMAGES", normal16.Bmp()},
        {"GRAYEDTOOLBARIMAGES", grayed16.Bmp()}, {"NORMALTOOLBARIMAGES32", normal32.Bmp()},
        {"GRAYEDTOOLBARIMAGES32", grayed32.Bmp()}, {"MORECMDS", MoreArrow()}};
    for (std::size_t i = 0; i < resources.size(); ++i) AppendBytes(out, "kData" + std::to_string(i), resources[i].second);
    out += "const platform::TResourceEntry kEntries[] = {\n";
    for (std::size_t i = 0; i < resources.size(); ++i) {
      const char* type = i == 0 ? "TOOLBARIMAGECOMMANDS" : "BITMAP";
      out += "    {\"" + std::string(type) + "\", \"" + resources[i].first + "\", kData" + std::to_string(i) + ", " +
             std::to_string(resources[i].second.size()) + "u},\n";
    }
    out += "};\n\n}  // namespace\n\nnamespace resources {\n\nvoid RegisterToolbarImages() {\n"
           "  platform::RegisterResources(kEntries, " + std::to_string(resources.size()) + ");\n}\n\n}  // namespace resources\n";
    const std::string tmp = std::string(argv[5]) + ".tmp";
    {
      std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
      o << out;
      if (!o.flush()) throw Failure(tmp + ": cannot be written");
    }
    if (std::rename(tmp.c_str(), argv[5]) != 0) throw Failure(std::string(argv[5]) + ": cannot be written");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "toolbarstrip: %s\n", e.what());
    return 1;
  }
}
