# kqcli import-xml and nfe run as processes on the demo data.
kq_test(tst_importxmlcli SOURCES tst_importxmlcli.cpp LIBS Qt6::Core)
add_dependencies(tst_importxmlcli kqcli)
