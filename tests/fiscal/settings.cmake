# The settings pages of the fiscal web-service windows: their keys and how they configure the component
# (logic), and the panel itself driven offscreen.
kq_test(tst_dfesettings SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dfesettings.cpp LIBS kq_fiscal_logic)
kq_test(tst_dfesettingspanel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dfesettingspanel.cpp
  LIBS kq_fiscal_ui kq_dbf kq_testsupport_ui kq_test_authority)
