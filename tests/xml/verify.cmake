kq_test(tst_xmlverification SOURCES tst_xmlverification.cpp VerifyFixtures.h NfeFixture.h DocumentFixtures.h ../platform/reports/PopplerTools.h
        LIBS kq_xml_logic)
kq_test(tst_verifxmlwindow SOURCES tst_verifxmlwindow.cpp VerifyFixtures.h NfeFixture.h ../platform/reports/PopplerTools.h
        LIBS kq_xml_ui kq_dbf kq_settings kq_testsupport_ui)
target_include_directories(tst_xmlverification PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/reports)
target_include_directories(tst_verifxmlwindow PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform/reports)
kq_test(tst_verifyxmlcli SOURCES tst_verifyxmlcli.cpp VerifyFixtures.h NfeFixture.h LIBS Qt6::Core)
add_dependencies(tst_verifyxmlcli kqcli)
