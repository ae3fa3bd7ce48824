# The XML import window, the unification logic and its window.
kq_test(tst_xmlunification SOURCES tst_xmlunification.cpp LIBS kq_xml_logic)
kq_test(tst_unificxmlwindow SOURCES tst_unificxmlwindow.cpp LIBS kq_xml_ui kq_settings kq_testsupport_ui)
kq_test(tst_impxmlwindow SOURCES tst_impxmlwindow.cpp NfeFixture.h
  LIBS kq_xml_ui kq_demo kq_firebird kq_settings kq_testsupport_ui kq_testsupport_fb)
