// The texts a game's records hold (names, terms, descriptions, message lines), gathered for telling
// which code page the game is written in.
#pragma once

#include <string>
#include <vector>

class TCatalogBaseItem;
class TCatalog;
class TKyrDataBase;
class TKyrMapTree;

// Appends every non-empty text field of the record, of the lists and records it holds, and the text
// of every script line of the event scripts among them.
void CollectTexts(TCatalogBaseItem& record, std::vector<std::string>& texts);
void CollectTexts(TCatalog& list, std::vector<std::string>& texts);
// The texts of a whole database and map tree.
std::vector<std::string> GameTexts(const TKyrDataBase& dataBase, TKyrMapTree* mapTree);
