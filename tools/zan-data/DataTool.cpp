// The zan-data command line over DataFiles: argument parsing, file reading and writing, reports.
#include "DataTool.h"

#include "DataFiles.h"
#include "base/CodePage.h"
#include "base/FileSystem.h"
#include "env/Settings.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <sstream>

namespace {

// Output files replace their old version only once they are written whole, and never through a link.
void WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
  // Text and binary output both come here as raw memory and are copied into the byte vector that
  // the file writer takes.
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  WriteFileReplacing(path, std::vector<uint8_t>(bytes, bytes + size));
}

// A data file of any kind is read up to the largest of the kinds' limits.
constexpr uint64_t AnyDataFileLimit =
    std::max({DataBaseFileLimit, MapTreeFileLimit, MapUnitFileLimit, SaveFileLimit});

// The code page of the game a data file belongs to: the command line's, else the "[zanplayer]
// Encoding=" of the ZAN_RT.ini beside the file, else none (the file's texts then decide).
std::optional<int> GameFileCodePage(const std::string& input, std::optional<int> commandLine) {
  if (commandLine) return commandLine;
  const std::filesystem::path folder = std::filesystem::path(input).parent_path();
  if (auto ini = FindPathNoCase(folder.empty() ? std::filesystem::path(".") : folder, "ZAN_RT.ini"))
    if (auto name = TIniFile::Load(ini->string()).ReadString("zanplayer", "Encoding")) {
      if (auto number = TCodePage::ParseName(*name)) return number;
      throw EZanError(ini->string() + ": unknown code page '" + *name + "' in Encoding=");
    }
  return std::nullopt;
}

int Dump(const std::string& input, const std::string& output, std::optional<int> codePage,
         std::ostream& out) {
  std::string text =
      PrintJson(DumpDataFile(ReadWholeFile(input, AnyDataFileLimit), GameFileCodePage(input, codePage)));
  if (output.empty())
    out << text;
  else
    WriteFile(output, text.data(), text.size());
  return 0;
}

int Build(const std::string& input, const std::string& output, std::optional<int> codePage) {
  std::vector<uint8_t> source = ReadWholeFile(input, DefaultFileLimit);
  TJson document = TJson::parse(source.begin(), source.end(), nullptr, false);
  if (document.is_discarded()) throw EZanError("not valid JSON");
  std::vector<uint8_t> bytes = BuildDataFile(document, codePage);
  WriteFile(output, bytes.data(), bytes.size());
  return 0;
}

int Check(const std::string& folder, std::ostream& out, std::ostream& err) {
  TCheckResult result = CheckGameFolder(folder);
  for (const TCheckFailure& f : result.Failures) {
    // Load errors name their file at the end; the line names it first already.
    std::string message = f.Message;
    const std::string named = " (" + f.File + ")";
    if (message.size() > named.size() && message.ends_with(named))
      message.resize(message.size() - named.size());
    err << f.File << ": " << message << "\n";
  }
  for (const TCheckFailure& w : result.Warnings) err << w.File << ": warning: " << w.Message << "\n";
  out << result.CheckedFiles.size() << " files checked, " << result.Failures.size() << " failed";
  if (!result.Warnings.empty()) out << ", " << result.Warnings.size() << " warnings";
  out << "\n";
  return result.Failures.empty() ? 0 : 1;
}

} // namespace

int RunDataTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Dumps game data files as JSON, builds them back and checks game folders", "zan-data"};
  app.set_version_flag("--version", std::string("zan-data ") + ZAN_VERSION);
  app.require_subcommand(1);
  std::string input, output, folder;
  CLI::App* dump = app.add_subcommand("dump", "Print a database, map tree or map unit file as JSON");
  dump->add_option("file", input, "the data file")->required();
  dump->add_option("-o,--output", output, "write the JSON here instead of standard output");
  CLI::App* build = app.add_subcommand("build", "Write the binary data file of a JSON document");
  build->add_option("json", input, "the JSON document")->required();
  build->add_option("out", output, "the data file to write")->required();
  std::string encoding;
  const auto knownCodePage = [](const std::string& name) {
    return TCodePage::ParseName(name) ? std::string() : "unknown code page '" + name + "'";
  };
  for (CLI::App* sub : {dump, build})
    sub->add_option("--encoding", encoding,
                    "the code page of the game's text (932, 1250, 1251, 1252, 949, 936, 950); dump reads it "
                    "from the game's ZAN_RT.ini or the file's texts when not given, build from the document")
        ->check(knownCodePage);
  CLI::App* check = app.add_subcommand("check", "Load every data file of a game and report each failure");
  check->add_option("folder", folder, "the game folder")->required();

  // Without arguments the usage is printed; like any usage error that ends with status 2.
  if (args.empty()) {
    err << app.help();
    return 2;
  }
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return app.exit(e, out, err) == 0 ? 0 : 2;
  }
  const std::string& subject = check->parsed() ? folder : input;
  try {
    const std::optional<int> codePage = encoding.empty() ? std::nullopt : TCodePage::ParseName(encoding);
    if (dump->parsed()) return Dump(input, output, codePage, out);
    if (build->parsed()) return Build(input, output, codePage);
    return Check(folder, out, err);
  } catch (const std::exception& e) {
    err << subject << ": " << e.what() << "\n";
    return 1;
  }
}

int RunDataTool(int argc, char** argv) {
  // Skips the program name, so `argc` must be at least 1.
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunDataTool(args, std::cout, std::cerr);
}
