/*
 * Finds the XKB keyboard layouts in use, reads the characters a layout's keys type, and gives a
 * layout's language. Names from the environment, the caller or a NUL-separated rules value pass
 * through SplitXkbLayoutNames, which pairs them with variants and filters them. Names reported by
 * the desktop do not, so LoadXkbKeyChars checks each name again before xkbcommon compiles it.
 */
#include "platform/Keyboard.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace platform {

namespace {

constexpr size_t MaxLayouts = 32;

std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t comma = text.find(',');
    parts.push_back(text.substr(0, comma));
    // Stops at 33 parts, one past the limit, so a long list cannot grow the vector further. Empty
    // parts are kept because positions matter to the pairing.
    if (comma == std::string_view::npos || parts.size() > MaxLayouts) break;
    text.remove_prefix(comma + 1);
  }
  return parts;
}

// A name XKB could look up: letters, digits and "_-" only (no paths, no include syntax).
bool IsPlainName(std::string_view name) {
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  // An empty name passes, as it stands for the default variant; callers test a layout for empty
  // themselves.
  return name.size() <= 64;
}

struct TContextDeleter {
  void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct TKeymapDeleter {
  void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};

}  // namespace

std::vector<TXkbLayoutName> SplitXkbLayoutNames(std::string_view layouts, std::string_view variants) {
  std::vector<TXkbLayoutName> result;
  const std::vector<std::string_view> names = SplitAtCommas(layouts);
  const std::vector<std::string_view> kinds = SplitAtCommas(variants);
  for (size_t i = 0; i < names.size() && result.size() < MaxLayouts; ++i) {
    if (names[i].empty() || !IsPlainName(names[i])) continue;
    // Pairing goes by position in the original lists, so a skipped layout does not shift the
    // variants: "us,,ru" with ",,phonetic" still gives ru its phonetic variant. A missing or
    // rejected variant becomes empty and the layout is kept.
    const std::string_view variant = i < kinds.size() && IsPlainName(kinds[i]) ? kinds[i] : std::string_view();
    result.push_back({AnsiString(names[i]), AnsiString(variant)});
  }
  return result;
}

std::vector<TXkbLayoutName> ParseXkbRulesNames(std::string_view value) {
  std::string_view fields[4];
  for (std::string_view& field : fields) {
    const size_t end = value.find('\0');
    field = value.substr(0, end);
    value = end == std::string_view::npos ? std::string_view() : value.substr(end + 1);
  }
  // The fields are rules, model, layouts and variants, in that order; those the value does not
  // reach are empty, and anything after the fourth is ignored.
  return SplitXkbLayoutNames(fields[2], fields[3]);
}

// The first source that yields a layout wins, and the sources are not merged. The result is never
// empty, since us stands last.
std::vector<TXkbLayoutName> InstalledXkbLayouts(std::string_view configuredLayouts,
                                                std::string_view configuredVariants) {
  std::vector<TXkbLayoutName> layouts;
  if (KeyboardDesktop().InstalledLayouts(layouts) && !layouts.empty()) return layouts;
  const char* envLayouts = std::getenv("XKB_DEFAULT_LAYOUT");
  if (envLayouts && *envLayouts) {
    const char* envVariants = std::getenv("XKB_DEFAULT_VARIANT");
    layouts = SplitXkbLayoutNames(envLayouts, envVariants ? envVariants : "");
    if (!layouts.empty()) return layouts;
  }
  layouts = SplitXkbLayoutNames(configuredLayouts, configuredVariants);
  if (!layouts.empty()) return layouts;
  return {{"us", ""}};
}

bool LoadXkbKeyChars(const TXkbLayoutName& name, TXkbKeyChars& keys) {
  keys = TXkbKeyChars();
  if (name.Layout.empty() || !IsPlainName(name.Layout) || !IsPlainName(name.Variant)) return false;
  std::unique_ptr<xkb_context, TContextDeleter> context(
      xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
  if (!context) return false;
  xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
  xkb_rule_names names{};
  names.rules = "evdev";
  names.model = "pc105";
  names.layout = name.Layout.c_str();
  names.variant = name.Variant.c_str();
  // An empty string asks for no options, where a null pointer would let xkbcommon pick its
  // default.
  names.options = "";
  std::unique_ptr<xkb_keymap, TKeymapDeleter> keymap(
      xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) return false;
  const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap.get()), 255);
  for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap.get()); key <= last; ++key) {
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap.get(), key, 0);
    for (xkb_level_index_t level = 0; level < 2 && level < levels; ++level) {
      const xkb_keysym_t* syms = nullptr;
      // A key with no symbol or several at this level keeps its reset value. The symbols belong to
      // the keymap and must not be freed.
      if (xkb_keymap_key_get_syms_by_level(keymap.get(), key, 0, level, &syms) != 1) continue;
      keys.Chars[key][level] = xkb_keysym_to_utf32(syms[0]);
    }
  }
  return true;
}

// The table comes first because some country codes are also codes of another language: be is
// Belgium here but Belarusian as a language. A layout not listed, such as de, is passed on as it
// is; the variant plays no part.
LangId XkbLayoutLanguage(const TXkbLayoutName& name) {
  // Layouts named after a country whose code is not the language's.
  static constexpr std::pair<std::string_view, std::string_view> countries[] = {
      {"us", "en_US"}, {"gb", "en_GB"}, {"au", "en_AU"}, {"ie", "en_IE"}, {"ca", "fr_CA"},
      {"ua", "uk_UA"}, {"cz", "cs_CZ"}, {"dk", "da_DK"}, {"se", "sv_SE"}, {"gr", "el_GR"},
      {"jp", "ja_JP"}, {"kr", "ko_KR"}, {"cn", "zh_CN"}, {"tw", "zh_TW"}, {"br", "pt_BR"},
      {"il", "he_IL"}, {"ir", "fa_IR"}, {"by", "be_BY"}, {"ee", "et_EE"}, {"rs", "sr_RS"},
      {"si", "sl_SI"}, {"vn", "vi_VN"}, {"latam", "es_MX"}, {"ch", "de_CH"}, {"at", "de_AT"},
      {"be", "fr_BE"}, {"ara", "ar_SA"}, {"in", "hi_IN"}, {"pk", "ur_PK"}, {"am", "hy_AM"},
      {"ge", "ka_GE"}, {"kz", "kk_KZ"}, {"no", "nb_NO"}, {"al", "sq_AL"}, {"dz", "ar_DZ"},
  };
  for (const auto& [layout, locale] : countries) {
    if (name.Layout == layout) return LanguageFromPosixLocale(AnsiString(locale));
  }
  return LanguageFromPosixLocale(name.Layout);
}

}  // namespace platform
