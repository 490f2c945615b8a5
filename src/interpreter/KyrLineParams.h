// A script line's integer parameters read into a struct whose fields name them, and the parameter
// layout the two branch commands share.
#pragma once

#include "data/EventRecords.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// The number of parameters a struct of them names.
template <class T> inline constexpr int32_t KyrParamCount = static_cast<int32_t>(sizeof(T) / sizeof(int32_t));

template <class T, size_t... I> T ReadParamsAt(const TKyrEventScriptLine& line, std::index_sequence<I...>) {
  return T{line.Param(static_cast<int32_t>(I))...};
}

// The fields of T take the parameters 0, 1, 2, ... in the order they are declared; a field past the
// line's parameter count reads 0, as Param does. T holds nothing but int32_t fields (a field of
// another type does not compile: it would narrow or leave parameters out).
template <class T> T ReadParams(const TKyrEventScriptLine& line) {
  static_assert(std::is_aggregate_v<T> && std::has_unique_object_representations_v<T> &&
                    sizeof(T) % sizeof(int32_t) == 0,
                "parameters are read into int32_t fields only");
  return ReadParamsAt<T>(line, std::make_index_sequence<KyrParamCount<T>>{});
}

// A condition of ConditionalBranch and BattleBranch: its kind, then what the kind reads.
struct TKyrConditionParams {
  int32_t Kind;
  // The switch, variable, seconds, gold, item, hero, character, vehicle or monster position.
  int32_t Subject;
  // 0 or 1 for on/off, at least/at most and has/has not; the operand kind of a variable; the test of
  // a hero; the direction of a character.
  int32_t Test;
  // The operand of a variable (a value or a variable's number) and the value of a hero test.
  int32_t Value;
  // How a variable is compared with its operand.
  int32_t Comparison;
};
