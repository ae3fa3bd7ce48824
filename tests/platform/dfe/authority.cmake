# The web-service, certificate and signature tests use the test authority (its CA, certificates and server).
foreach(source IN LISTS dfe_tests)
  get_filename_component(name ${source} NAME_WE)
  if(name MATCHES "^tst_(ws|cert|sign)")
    target_link_libraries(${name} PRIVATE kq_test_authority)
  endif()
endforeach()
# The kqcli test runs the program itself.
if(TARGET tst_ws_cli AND TARGET kqcli)
  add_dependencies(tst_ws_cli kqcli)
endif()
