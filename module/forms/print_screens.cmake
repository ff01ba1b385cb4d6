# The print-options dialogs, the preview, the report pages and listings, the numeric edit, the
# notification composer, and the workstation, shell, cipher and control-state helpers they and
# the other screens use.
target_sources(quira_forms PRIVATE
  ${PROJECT_SOURCE_DIR}/module/foundation/ControlState.cpp
  ${PROJECT_SOURCE_DIR}/module/foundation/Shell.cpp
  ${PROJECT_SOURCE_DIR}/module/foundation/Cipher.cpp
  ${PROJECT_SOURCE_DIR}/module/foundation/U_Notify.cpp
  NumEdit.cpp
  U_Preview.cpp
  U_Relatorio_Default.cpp
  U_Relatorio_Default5.cpp
  U_Listagem.cpp
  U_Listagem5.cpp
  C_Print_Form.cpp
  C_Print_Form5.cpp
  U_RelatorioExportar.cpp)
target_link_libraries(quira_forms PUBLIC quira_office)
