// Gathering the texts of records by walking their chunk tables.
#include "data/GameTexts.h"

#include "data/Catalog.h"
#include "data/DataBaseObj.h"
#include "data/EventRecords.h"
#include "data/MapTree.h"

// Gathers the non-empty strings of a record tree into one vector. The two CollectTexts functions
// call each other: a list hands over its items, and a record follows its chunk table into nested
// lists and records. GameTexts starts this from the database sections, then the map tree, so texts
// come in that order, repeats included.
void CollectTexts(TCatalog& list, std::vector<std::string>& texts) {
  for (int32_t i = 0; i < list.Count(); ++i)
    if (TCatalogItem* item = list.Items(i)) CollectTexts(*item, texts);
}

void CollectTexts(TCatalogBaseItem& record, std::vector<std::string>& texts) {
  for (const TCatalogField& field : record.Table().Fields()) {
    switch (field.Kind) {
    case vkString:
      if (const std::string& text = field.String(record); !text.empty()) texts.push_back(text);
      break;
    case vkList:
      CollectTexts(field.List(record), texts);
      break;
    case vkRecord:
      CollectTexts(field.Record(record), texts);
      break;
    default:
      break;
    }
  }
  // Script lines are not among the table's fields. Lines() decodes a block still kept packed, and
  // this writable form also drops the script's jump tables.
  if (auto* page = dynamic_cast<TKyrBaseEventPageItem*>(&record))
    for (const TKyrEventScriptLine& line : page->Script.Lines())
      if (!line.Text.empty()) texts.push_back(line.Text);
}

std::vector<std::string> GameTexts(const TKyrDataBase& dataBase, TKyrMapTree* mapTree) {
  std::vector<std::string> texts;
  for (const TKyrDataBase::TSection& section : dataBase.Sections()) {
    if (section.List) CollectTexts(*section.List, texts);
    if (section.Record) CollectTexts(*section.Record, texts);
  }
  if (mapTree) CollectTexts(*mapTree, texts);
  return texts;
}
