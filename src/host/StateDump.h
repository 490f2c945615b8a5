// The state file of a run (--state-out): what the game holds, as one JSON object.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

class TFormKyrGameMain;

// The state of the running game. Keys whose part of the game does not exist yet are null; with no
// form (an error before start-up finished) only "error" has a value.
nlohmann::json StateJson(const TFormKyrGameMain* form, const std::string& error);
// Writes StateJson to the file; a failure to write is one line on stderr and gives false.
bool WriteStateFile(const std::string& path, const TFormKyrGameMain* form, const std::string& error);
