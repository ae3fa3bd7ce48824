kq_test(tst_xmlverification SOURCES tst_xmlverification.cpp VerifyFixtures.h NfeFixture.h ../platform/reports/PopplerTools.h
        LIBS kq_xml_logic)
kq_test(tst_verifxmlwindow SOURCES tst_verifxmlwindow.cpp VerifyFixtures.h NfeFixture.h ../platform/reports/PopplerTools.h
        LIBS kq_xml_ui kq_dbf kq_settings kq_testsupport_ui)
target_include_directories(tst_xmlverification PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/reports)
target_include_directories(tst_verifxmlwindow PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/reports)
