# The verification report is drawn by the report layer; its preview is the report layer's window.
target_link_libraries(kq_xml_logic PUBLIC kq_reports)
if(TARGET kq_xml_ui)
  target_link_libraries(kq_xml_ui PUBLIC kq_reports_ui)
endif()
