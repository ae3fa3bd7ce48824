# The fiscal windows, their progress windows, the certificate list and the status query.
kq_test(tst_ws_status_hook SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ws_status_hook.cpp LIBS kq_dfe kq_test_authority)
kq_test(tst_certificate_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_certificate_list.cpp LIBS kq_fiscal_ui kq_test_authority)
kq_test(tst_status_progress SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_status_progress.cpp
  LIBS kq_fiscal_ui kq_dbf kq_testsupport_ui)
kq_test(tst_response_display SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_response_display.cpp LIBS kq_fiscal_ui)
kq_test(tst_fiscal_windows SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fiscal_windows.cpp
  LIBS kq_fiscal_ui kq_dbf kq_testsupport_ui kq_test_authority)
kq_test(tst_status_query SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_status_query.cpp LIBS kq_fiscal_logic)
