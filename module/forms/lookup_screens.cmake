# The list screen, its filter dialog and the filter criterion grammar.
target_sources(quira_forms PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FilterGrammar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/C_FiltroGlobal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/C_EntryGrid2.cpp)
