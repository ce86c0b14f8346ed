<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="vi">
  <context>
    <name>Quillframe</name>
    <message>
      <source>%lld ảnh · Chạm vào ảnh để xem lớn, giữ ngón tay trên ảnh để lưu vào máy.</source>
      <translation>%lld photos · Tap a photo to view it full size; touch and hold it to save it to your device.</translation>
    </message>
    <message>
      <source>%lld ảnh · bản xem thử · %@</source>
      <translation>%lld photos · proof sheet · %@</translation>
    </message>
    <message>
      <source>(bản sao)</source>
      <translation>(copy)</translation>
    </message>
    <message>
      <source>(tương đương %@ mm)</source>
      <translation>(%@ mm equivalent)</translation>
    </message>
    <message>
      <source>2 : 3 (dọc)</source>
      <translation>2 : 3 (portrait)</translation>
    </message>
    <message>
      <source>2026-10-29, hoặc chỉ năm 1968</source>
      <translation>2026-10-29, or just the year 1968</translation>
    </message>
    <message>
      <source>3 : 4 (dọc)</source>
      <translation>3 : 4 (portrait)</translation>
    </message>
    <message>
      <source>4 : 5 (dọc)</source>
      <translation>4 : 5 (portrait)</translation>
    </message>
    <message>
      <source>9 : 16 (dọc)</source>
      <translation>9 : 16 (portrait)</translation>
    </message>
    <message>
      <source>Bù sáng</source>
      <translation>Exposure compensation</translation>
    </message>
    <message>
      <source>BẢN: </source>
      <translation>SNAPSHOT: </translation>
    </message>
    <message>
      <source>Bản %lld</source>
      <translation>Snapshot %lld</translation>
    </message>
    <message>
      <source>Bản chỉnh sửa có quá nhiều %1 (%2, tối đa %3).</source>
      <translation>The edit has too many %1 (%2, at most %3).</translation>
    </message>
    <message>
      <source>Bản quyền</source>
      <translation>Copyright</translation>
    </message>
    <message>
      <source>Bảng xem thử %lld ảnh</source>
      <translation>Proof sheet of %lld photos</translation>
    </message>
    <message>
      <source>Bầu trời</source>
      <translation>Sky</translation>
    </message>
    <message>
      <source>Bị loại</source>
      <translation>Rejected</translation>
    </message>
    <message>
      <source>Bỏ lớp</source>
      <translation>Remove layer</translation>
    </message>
    <message>
      <source>Cam</source>
      <translation>Orange</translation>
    </message>
    <message>
      <source>Chi tiết (làm nét, giảm nhiễu, ống kính)</source>
      <translation>Detail (sharpening, noise reduction, lens)</translation>
    </message>
    <message>
      <source>Chuẩn bị %lld ảnh để chia sẻ qua Wi-Fi</source>
      <translation>Preparing %lld photos for sharing over Wi-Fi</translation>
    </message>
    <message>
      <source>Chân dung</source>
      <translation>Portrait</translation>
    </message>
    <message>
      <source>Chú thích</source>
      <translation>Caption</translation>
    </message>
    <message>
      <source>Chưa chỉnh</source>
      <translation>Unedited</translation>
    </message>
    <message>
      <source>Chưa đánh cờ</source>
      <translation>Unflagged</translation>
    </message>
    <message>
      <source>Chỉ người</source>
      <translation>People only</translation>
    </message>
    <message>
      <source>Chỉnh khác</source>
      <translation>Other adjustments</translation>
    </message>
    <message>
      <source>Chỉnh theo vùng (AI)</source>
      <translation>Adjust by area (AI)</translation>
    </message>
    <message>
      <source>Chỉnh theo vùng (người / nền)</source>
      <translation>Adjust by area (people / background)</translation>
    </message>
    <message>
      <source>Chọn dự án Quillframe (.qfproj)</source>
      <translation>Choose a Quillframe project (.qfproj)</translation>
    </message>
    <message>
      <source>Chọn một ảnh hoặc cả thư mục ảnh</source>
      <translation>Choose a photo or a whole folder of photos</translation>
    </message>
    <message>
      <source>Chọn thư mục để lưu %lld ảnh đã chỉnh</source>
      <translation>Choose a folder for the %lld edited photos</translation>
    </message>
    <message>
      <source>Chọn thư mục; mỗi công thức có thư mục con riêng</source>
      <translation>Choose a folder; each recipe gets its own subfolder</translation>
    </message>
    <message>
      <source>Chụp lúc</source>
      <translation>Captured</translation>
    </message>
    <message>
      <source>Chức danh tác giả</source>
      <translation>Creator’s job title</translation>
    </message>
    <message>
      <source>Các tệp được chuyển vào Thùng rác, vẫn lấy lại được cho tới khi dọn Thùng rác.</source>
      <translation>The files are moved to the Trash and can be recovered until the Trash is emptied.</translation>
    </message>
    <message>
      <source>Cân bằng trắng</source>
      <translation>White balance</translation>
    </message>
    <message>
      <source>Cân bằng trắng RAW</source>
      <translation>RAW white balance</translation>
    </message>
    <message>
      <source>Có nháy</source>
      <translation>Fired</translation>
    </message>
    <message>
      <source>Cắt khung</source>
      <translation>Crop</translation>
    </message>
    <message>
      <source>Cắt khung, nắn thẳng, phối cảnh</source>
      <translation>Crop, straighten, perspective</translation>
    </message>
    <message>
      <source>Cọ vẽ</source>
      <translation>Brush</translation>
    </message>
    <message>
      <source>Cờ (chọn trước, loại sau)</source>
      <translation>Flag (picked first, rejected last)</translation>
    </message>
    <message>
      <source>Dải chuyển</source>
      <translation>Linear gradient</translation>
    </message>
    <message>
      <source>Dự án</source>
      <translation>Project</translation>
    </message>
    <message>
      <source>Dự án mới</source>
      <translation>New project</translation>
    </message>
    <message>
      <source>Ghi công</source>
      <translation>Credit line</translation>
    </message>
    <message>
      <source>Giảm nhiễu</source>
      <translation>Noise reduction</translation>
    </message>
    <message>
      <source>Giờ chụp</source>
      <translation>Capture time</translation>
    </message>
    <message>
      <source>Giữa ảnh</source>
      <translation>Center</translation>
    </message>
    <message>
      <source>Góc dưới phải</source>
      <translation>Bottom right</translation>
    </message>
    <message>
      <source>Góc dưới trái</source>
      <translation>Bottom left</translation>
    </message>
    <message>
      <source>Góc trên phải</source>
      <translation>Top right</translation>
    </message>
    <message>
      <source>Góc trên trái</source>
      <translation>Top left</translation>
    </message>
    <message>
      <source>Gồm cả %lld tệp JPG chụp kèm ảnh RAW.</source>
      <translation>This includes %lld JPG files shot alongside the RAW photos.</translation>
    </message>
    <message>
      <source>Hiện diện (độ rõ, độ rực…)</source>
      <translation>Presence (clarity, vibrance…)</translation>
    </message>
    <message>
      <source>Hiệu chỉnh ống kính</source>
      <translation>Lens corrections</translation>
    </message>
    <message>
      <source>Hiệu ứng (viền tối, hạt phim)</source>
      <translation>Effects (vignette, grain)</translation>
    </message>
    <message>
      <source>Hạt phim</source>
      <translation>Grain</translation>
    </message>
    <message>
      <source>Hồng – Chúa Nhật III Mùa Vọng, IV Mùa Chay</source>
      <translation>Rose – Third Sunday of Advent, Fourth Sunday of Lent</translation>
    </message>
    <message>
      <source>Hủy</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>JPEG</source>
      <translation>JPEG</translation>
    </message>
    <message>
      <source>Khuôn mặt (AI)</source>
      <translation>Faces (AI)</translation>
    </message>
    <message>
      <source>Không có</source>
      <translation>Not found</translation>
    </message>
    <message>
      <source>Không ghi được bảng xem thử “%@”.</source>
      <translation>Couldn’t save the proof sheet “%@”.</translation>
    </message>
    <message>
      <source>Không lưu</source>
      <translation>Don’t save</translation>
    </message>
    <message>
      <source>Không lưu được dự án.</source>
      <translation>Couldn’t save the project.</translation>
    </message>
    <message>
      <source>Không lưu được ảnh. Hãy kiểm tra lại thư mục lưu.</source>
      <translation>Couldn’t save the photo. Please check the destination folder.</translation>
    </message>
    <message>
      <source>Không mở được cổng chia sẻ trên máy này.</source>
      <translation>Couldn’t open a sharing port on this computer.</translation>
    </message>
    <message>
      <source>Không mở được dự án “</source>
      <translation>Couldn’t open the project “</translation>
    </message>
    <message>
      <source>Không mở được ảnh “%@”. Có thể định dạng này chưa được hỗ trợ.</source>
      <translation>Couldn’t open the photo “%@”. This format may not be supported yet.</translation>
    </message>
    <message>
      <source>Không nháy</source>
      <translation>Did not fire</translation>
    </message>
    <message>
      <source>Không tìm thấy đủ đường thẳng để nắn. Hãy dùng thước nắn hoặc thanh trượt.</source>
      <translation>Not enough straight lines found to straighten. Use the straighten tool or the slider.</translation>
    </message>
    <message>
      <source>Không đo được ảnh này nên thiết lập phục hồi được giữ nguyên.</source>
      <translation>This photo couldn’t be measured, so the restoration settings were left unchanged.</translation>
    </message>
    <message>
      <source>Khẩu độ</source>
      <translation>Aperture</translation>
    </message>
    <message>
      <source>Khử sương mờ</source>
      <translation>Dehaze</translation>
    </message>
    <message>
      <source>Kích thước</source>
      <translation>Dimensions</translation>
    </message>
    <message>
      <source>Kết cấu</source>
      <translation>Texture</translation>
    </message>
    <message>
      <source>Lam</source>
      <translation>Blue</translation>
    </message>
    <message>
      <source>Làm nét</source>
      <translation>Sharpening</translation>
    </message>
    <message>
      <source>Lúc mở ảnh</source>
      <translation>As opened</translation>
    </message>
    <message>
      <source>Lưu</source>
      <translation>Save</translation>
    </message>
    <message>
      <source>Lưu dự án (gồm thư mục ảnh, chỉnh sửa và sao; ảnh gốc không bị chép hay đổi)</source>
      <translation>Save project (photo folder, edits and star ratings; original photos are never copied or changed)</translation>
    </message>
    <message>
      <source>Lưu thay đổi của dự án “</source>
      <translation>Save changes to the project “</translation>
    </message>
    <message>
      <source>Lưu ý khi dùng</source>
      <translation>Instructions</translation>
    </message>
    <message>
      <source>Lưu ảnh đã chỉnh</source>
      <translation>Save edited photo</translation>
    </message>
    <message>
      <source>Lật ngang</source>
      <translation>Flip horizontal</translation>
    </message>
    <message>
      <source>Lớp chỉnh cục bộ</source>
      <translation>Local adjustment layers</translation>
    </message>
    <message>
      <source>Lục</source>
      <translation>Green</translation>
    </message>
    <message>
      <source>Màu Apple (trung tính)</source>
      <translation>Apple color (neutral)</translation>
    </message>
    <message>
      <source>Màu dịu, đen hơi bạc, có hạt; hoài cổ</source>
      <translation>Muted colors, silvery blacks, grain; nostalgic</translation>
    </message>
    <message>
      <source>Màu gốc</source>
      <translation>Profile</translation>
    </message>
    <message>
      <source>Màu máy ảnh</source>
      <translation>Camera color</translation>
    </message>
    <message>
      <source>Màu tươi, đậm, có chiều sâu; hợp ảnh ngoài trời, lễ hội</source>
      <translation>Fresh, rich colors with depth; suits outdoor shots and festivals</translation>
    </message>
    <message>
      <source>Máy chưa kết nối Wi-Fi hoặc mạng nội bộ nên chưa chia sẻ được.</source>
      <translation>This computer isn’t connected to Wi-Fi or a local network, so sharing isn’t possible yet.</translation>
    </message>
    <message>
      <source>Máy ảnh</source>
      <translation>Camera</translation>
    </message>
    <message>
      <source>Mã công việc</source>
      <translation>Job ID</translation>
    </message>
    <message>
      <source>Mềm, nhạt, nhẹ nhàng; hợp chân dung, thiếu nhi</source>
      <translation>Soft, pale and gentle; suits portraits and children</translation>
    </message>
    <message>
      <source>Mọi cờ</source>
      <translation>All flags</translation>
    </message>
    <message>
      <source>Mọi loại tệp</source>
      <translation>All file types</translation>
    </message>
    <message>
      <source>Mọi vật nổi bật</source>
      <translation>All salient subjects</translation>
    </message>
    <message>
      <source>Mọi ảnh</source>
      <translation>All photos</translation>
    </message>
    <message>
      <source>Một màu</source>
      <translation>Solid color</translation>
    </message>
    <message>
      <source>Nguồn</source>
      <translation>Source</translation>
    </message>
    <message>
      <source>Ngày chụp (lưu trữ)</source>
      <translation>Date taken (archival)</translation>
    </message>
    <message>
      <source>Ngôn ngữ / Language</source>
      <translation>Ngôn ngữ / Language</translation>
    </message>
    <message>
      <source>Nhiệt độ màu</source>
      <translation>Temperature</translation>
    </message>
    <message>
      <source>Nhãn màu</source>
      <translation>Color label</translation>
    </message>
    <message>
      <source>Như ảnh gốc</source>
      <translation>Original</translation>
    </message>
    <message>
      <source>Nhận ra ảnh nâu sepia: giữ tông nâu, bỏ ố.</source>
      <translation>Sepia photo detected: brown tone kept, stains removed.</translation>
    </message>
    <message>
      <source>Nhận ra ảnh đen trắng: đưa về xám trung tính.</source>
      <translation>Black-and-white photo detected: brought to neutral gray.</translation>
    </message>
    <message>
      <source>Nét cọ</source>
      <translation>Brush strokes</translation>
    </message>
    <message>
      <source>Nơi chụp</source>
      <translation>Location</translation>
    </message>
    <message>
      <source>Nơi chụp và thời gian</source>
      <translation>Location and date</translation>
    </message>
    <message>
      <source>Nắn thẳng</source>
      <translation>Straighten</translation>
    </message>
    <message>
      <source>Nếu không lưu, các chỉnh sửa và sao trong dự án này sẽ mất.</source>
      <translation>If you don’t save, the edits and star ratings in this project will be lost.</translation>
    </message>
    <message>
      <source>Nền cũ làm mờ</source>
      <translation>Blurred original background</translation>
    </message>
    <message>
      <source>Nội dung</source>
      <translation>Content</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Phim xưa</source>
      <translation>Vintage film</translation>
    </message>
    <message>
      <source>Phong cách</source>
      <translation>Style</translation>
    </message>
    <message>
      <source>Phong cách và màu gốc</source>
      <translation>Styles and profile</translation>
    </message>
    <message>
      <source>Phân màu</source>
      <translation>Color grading</translation>
    </message>
    <message>
      <source>Phơi sáng</source>
      <translation>Exposure</translation>
    </message>
    <message>
      <source>Phối cảnh dọc</source>
      <translation>Vertical perspective</translation>
    </message>
    <message>
      <source>Phối cảnh ngang</source>
      <translation>Horizontal perspective</translation>
    </message>
    <message>
      <source>Phục hồi ảnh cũ</source>
      <translation>Restore old photos</translation>
    </message>
    <message>
      <source>Preset</source>
      <translation>Preset</translation>
    </message>
    <message>
      <source>Quốc gia</source>
      <translation>Country</translation>
    </message>
    <message>
      <source>RAW</source>
      <translation>RAW</translation>
    </message>
    <message>
      <source>Rực rỡ</source>
      <translation>Vivid</translation>
    </message>
    <message>
      <source>Sau ›</source>
      <translation>Next ›</translation>
    </message>
    <message>
      <source>Sáng trong</source>
      <translation>Bright</translation>
    </message>
    <message>
      <source>Sáng, trong, thoáng; hợp ảnh sự kiện, cưới, nhà thờ trắng</source>
      <translation>Bright, clean and airy; suits events, weddings, white churches</translation>
    </message>
    <message>
      <source>Sắc thái</source>
      <translation>Tint</translation>
    </message>
    <message>
      <source>Số sao</source>
      <translation>Rating</translation>
    </message>
    <message>
      <source>Sự kiện</source>
      <translation>Event</translation>
    </message>
    <message>
      <source>TIFF, PNG, HEIC</source>
      <translation>TIFF, PNG, HEIC</translation>
    </message>
    <message>
      <source>TRƯỚC</source>
      <translation>BEFORE</translation>
    </message>
    <message>
      <source>Thêm lớp</source>
      <translation>Add layer</translation>
    </message>
    <message>
      <source>Thư điện tử liên hệ</source>
      <translation>Contact email</translation>
    </message>
    <message>
      <source>Tiêu cự</source>
      <translation>Focal length</translation>
    </message>
    <message>
      <source>Tiêu đề</source>
      <translation>Title</translation>
    </message>
    <message>
      <source>Trang nghiêm</source>
      <translation>Solemn</translation>
    </message>
    <message>
      <source>Trang web</source>
      <translation>Website</translation>
    </message>
    <message>
      <source>Trong suốt</source>
      <translation>Transparent</translation>
    </message>
    <message>
      <source>Trầm, sâu, tối góc nhẹ; hợp thánh lễ, nghi thức</source>
      <translation>Subdued and deep with a light vignette; suits Mass and ceremonies</translation>
    </message>
    <message>
      <source>Trắng – lễ trọng, Giáng Sinh, Phục Sinh</source>
      <translation>White – solemnities, Christmas, Easter</translation>
    </message>
    <message>
      <source>Trộn màu (HSL)</source>
      <translation>Color mixer (HSL)</translation>
    </message>
    <message>
      <source>Trộn màu và phân màu</source>
      <translation>Color mixer and grading</translation>
    </message>
    <message>
      <source>Trừ ảnh loại</source>
      <translation>Not rejected</translation>
    </message>
    <message>
      <source>Tác giả</source>
      <translation>Creator</translation>
    </message>
    <message>
      <source>Tác giả và bản quyền</source>
      <translation>Creator and copyright</translation>
    </message>
    <message>
      <source>Tách nền, thay nền (AI)</source>
      <translation>Cut out and replace background (AI)</translation>
    </message>
    <message>
      <source>Tên tệp</source>
      <translation>File name</translation>
    </message>
    <message>
      <source>Tím</source>
      <translation>Purple</translation>
    </message>
    <message>
      <source>Tím – Mùa Vọng, Mùa Chay</source>
      <translation>Violet – Advent, Lent</translation>
    </message>
    <message>
      <source>Tít tin</source>
      <translation>Headline</translation>
    </message>
    <message>
      <source>Tương phản</source>
      <translation>Contrast</translation>
    </message>
    <message>
      <source>Tải về</source>
      <translation>Download</translation>
    </message>
    <message>
      <source>Tệp</source>
      <translation>File</translation>
    </message>
    <message>
      <source>Tệp có thể bị hỏng hoặc không phải dự án Quillframe.</source>
      <translation>The file may be damaged or may not be a Quillframe project.</translation>
    </message>
    <message>
      <source>Tỉnh, thành phố</source>
      <translation>City / province</translation>
    </message>
    <message>
      <source>Tốc độ</source>
      <translation>Shutter speed</translation>
    </message>
    <message>
      <source>Từ khóa</source>
      <translation>Keywords</translation>
    </message>
    <message>
      <source>Tự do</source>
      <translation>Freeform</translation>
    </message>
    <message>
      <source>Tự nhiên</source>
      <translation>Natural</translation>
    </message>
    <message>
      <source>Viền tối/sáng</source>
      <translation>Vignette</translation>
    </message>
    <message>
      <source>Vàng</source>
      <translation>Yellow</translation>
    </message>
    <message>
      <source>Vàng – lễ trọng</source>
      <translation>Gold – solemnities</translation>
    </message>
    <message>
      <source>Vùng sáng</source>
      <translation>Highlights</translation>
    </message>
    <message>
      <source>Vùng sáng (áo lễ, tường trắng)</source>
      <translation>Bright areas (vestments, white walls)</translation>
    </message>
    <message>
      <source>Vùng tròn</source>
      <translation>Radial gradient</translation>
    </message>
    <message>
      <source>Vùng tối</source>
      <translation>Shadows</translation>
    </message>
    <message>
      <source>Vùng tối xanh, da ấm, như phim chiếu rạp</source>
      <translation>Teal shadows, warm skin, like a feature film</translation>
    </message>
    <message>
      <source>Vị trí GPS</source>
      <translation>GPS location</translation>
    </message>
    <message>
      <source>Vừa khung</source>
      <translation>Fit</translation>
    </message>
    <message>
      <source>Xanh dương</source>
      <translation>Blue</translation>
    </message>
    <message>
      <source>Xanh lá</source>
      <translation>Green</translation>
    </message>
    <message>
      <source>Xanh lá – Mùa Thường niên</source>
      <translation>Green – Ordinary Time</translation>
    </message>
    <message>
      <source>Xanh ngọc</source>
      <translation>Aqua</translation>
    </message>
    <message>
      <source>Xoay</source>
      <translation>Rotate</translation>
    </message>
    <message>
      <source>Xuất %lld ảnh</source>
      <translation>Export %lld photos</translation>
    </message>
    <message>
      <source>Xuất %lld ảnh × %lld công thức</source>
      <translation>Export %lld photos × %lld recipes</translation>
    </message>
    <message>
      <source>Xuất vào đây</source>
      <translation>Export here</translation>
    </message>
    <message>
      <source>Xóa vết, vật thừa</source>
      <translation>Remove spots and objects</translation>
    </message>
    <message>
      <source>chỉnh tay (M)</source>
      <translation>manual (M)</translation>
    </message>
    <message>
      <source>câu tóm tắt cho tin bài</source>
      <translation>one-line summary for a news story</translation>
    </message>
    <message>
      <source>giáo xứ, nhà thờ…</source>
      <translation>parish, church…</translation>
    </message>
    <message>
      <source>lớp mặt nạ</source>
      <translation>mask layers</translation>
    </message>
    <message>
      <source>nét cọ trong một lớp</source>
      <translation>brush strokes in one layer</translation>
    </message>
    <message>
      <source>số sự kiện, số hồ sơ</source>
      <translation>event or case number</translation>
    </message>
    <message>
      <source>trung tâm</source>
      <translation>center-weighted</translation>
    </message>
    <message>
      <source>từng phần</source>
      <translation>partial</translation>
    </message>
    <message>
      <source>tự động (P)</source>
      <translation>program (P)</translation>
    </message>
    <message>
      <source>và %lld mục khác</source>
      <translation>and %lld more</translation>
    </message>
    <message>
      <source>ví dụ: Ban Truyền thông Giáo phận</source>
      <translation>e.g. Diocesan Communications Office</translation>
    </message>
    <message>
      <source>ví dụ: chỉ dùng cho tin nội bộ</source>
      <translation>e.g. for internal news only</translation>
    </message>
    <message>
      <source>ví dụ: phóng viên ảnh</source>
      <translation>e.g. photojournalist</translation>
    </message>
    <message>
      <source>© 2026 …</source>
      <translation>© 2026 …</translation>
    </message>
    <message>
      <source>Ánh sáng</source>
      <translation>Light</translation>
    </message>
    <message>
      <source>Ánh vàng ấm áp, thân mật; hợp ảnh trong nhà, chiều tà</source>
      <translation>Warm golden light, intimate; suits indoor and late-afternoon shots</translation>
    </message>
    <message>
      <source>Đang chia sẻ %lld ảnh tại %@</source>
      <translation>Sharing %lld photos at %@</translation>
    </message>
    <message>
      <source>Đang xuất “%@”…</source>
      <translation>Exporting “%@”…</translation>
    </message>
    <message>
      <source>Đen trắng</source>
      <translation>Black &amp; white</translation>
    </message>
    <message>
      <source>Đen trắng tương phản; hợp chân dung, khoảnh khắc</source>
      <translation>High-contrast black and white; suits portraits and candid moments</translation>
    </message>
    <message>
      <source>Điều kiện sử dụng</source>
      <translation>Usage terms</translation>
    </message>
    <message>
      <source>Điểm trắng</source>
      <translation>Whites</translation>
    </message>
    <message>
      <source>Điểm đen</source>
      <translation>Blacks</translation>
    </message>
    <message>
      <source>Điện thoại liên hệ</source>
      <translation>Contact phone</translation>
    </message>
    <message>
      <source>Điện ảnh</source>
      <translation>Cinematic</translation>
    </message>
    <message>
      <source>Đã chép chỉnh sửa. Chọn các ảnh khác rồi bấm Dán (⇧⌘V).</source>
      <translation>Edits copied. Select other photos, then choose Paste (⇧⌘V).</translation>
    </message>
    <message>
      <source>Đã chỉnh</source>
      <translation>Edited</translation>
    </message>
    <message>
      <source>Đã chỉnh trước</source>
      <translation>Edited first</translation>
    </message>
    <message>
      <source>Đã chọn</source>
      <translation>Picked</translation>
    </message>
    <message>
      <source>Đã dán chỉnh sửa cho %lld ảnh.</source>
      <translation>Pasted edits to %lld photos.</translation>
    </message>
    <message>
      <source>Đã dừng: bảng xem thử chưa được ghi.</source>
      <translation>Stopped: the proof sheet was not saved.</translation>
    </message>
    <message>
      <source>Đã lưu dự án “</source>
      <translation>Saved the project “</translation>
    </message>
    <message>
      <source>Đã lưu “%@”.</source>
      <translation>Saved “%@”.</translation>
    </message>
    <message>
      <source>Đã nắn %+.1f°. Bấm ⌘Z nếu muốn quay lại.</source>
      <translation>Straightened by %+.1f°. Press ⌘Z to undo.</translation>
    </message>
    <message>
      <source>Đã đưa %lld tệp vào Thùng rác.</source>
      <translation>Moved %lld files to the Trash.</translation>
    </message>
    <message>
      <source>Đã đưa %lld tệp vào Thùng rác; %lld tệp không chuyển được: </source>
      <translation>Moved %lld files to the Trash; %lld files could not be moved: </translation>
    </message>
    <message>
      <source>Đã đặt theo độ phai, ám màu, hạt và bụi của ảnh.</source>
      <translation>Set from the photo’s fading, color cast, grain and dust.</translation>
    </message>
    <message>
      <source>Đèn flash</source>
      <translation>Flash</translation>
    </message>
    <message>
      <source>Đúng màu, sáng vừa, giữ cảm giác thật</source>
      <translation>True colors, balanced brightness, a natural feel</translation>
    </message>
    <message>
      <source>Đưa %lld ảnh bị loại vào Thùng rác?</source>
      <translation>Move %lld rejected photos to the Trash?</translation>
    </message>
    <message>
      <source>Đưa vào Thùng rác</source>
      <translation>Move to Trash</translation>
    </message>
    <message>
      <source>Đường cong</source>
      <translation>Tone curve</translation>
    </message>
    <message>
      <source>Đặt lại mọi chỉnh sửa</source>
      <translation>Reset all edits</translation>
    </message>
    <message>
      <source>Đỏ</source>
      <translation>Red</translation>
    </message>
    <message>
      <source>Đỏ tía</source>
      <translation>Magenta</translation>
    </message>
    <message>
      <source>Đỏ – Thánh Thần, tử đạo, Lễ Lá</source>
      <translation>Red – Holy Spirit, martyrs, Palm Sunday</translation>
    </message>
    <message>
      <source>Độ bão hòa</source>
      <translation>Saturation</translation>
    </message>
    <message>
      <source>Độ rõ nét</source>
      <translation>Clarity</translation>
    </message>
    <message>
      <source>Độ rực màu</source>
      <translation>Vibrance</translation>
    </message>
    <message>
      <source>đa vùng</source>
      <translation>multi-zone</translation>
    </message>
    <message>
      <source>điểm</source>
      <translation>spot</translation>
    </message>
    <message>
      <source>điểm cọ</source>
      <translation>brush points</translation>
    </message>
    <message>
      <source>điểm sửa vết</source>
      <translation>heal spots</translation>
    </message>
    <message>
      <source>điểm trong một nét cọ</source>
      <translation>points in one brush stroke</translation>
    </message>
    <message>
      <source>ưu tiên khẩu (Av)</source>
      <translation>aperture priority (Av)</translation>
    </message>
    <message>
      <source>ưu tiên tốc (Tv)</source>
      <translation>shutter priority (Tv)</translation>
    </message>
    <message>
      <source>Ảnh</source>
      <translation>Photo</translation>
    </message>
    <message>
      <source>Ảnh khác</source>
      <translation>Another photo</translation>
    </message>
    <message>
      <source>Ảnh đã thẳng.</source>
      <translation>The photo is already straight.</translation>
    </message>
    <message>
      <source>Ấm áp</source>
      <translation>Warm</translation>
    </message>
    <message>
      <source>Ống kính</source>
      <translation>Lens</translation>
    </message>
    <message>
      <source>” trước khi thoát?</source>
      <translation>” before quitting?</translation>
    </message>
    <message>
      <source>” trước khi đóng?</source>
      <translation>” before closing?</translation>
    </message>
    <message>
      <source>”.</source>
      <translation>”.</translation>
    </message>
    <message>
      <source>‹ Trước</source>
      <translation>‹ Previous</translation>
    </message>
    <message>
      <source>‹ Tất cả ảnh</source>
      <translation>‹ All photos</translation>
    </message>
  </context>
</TS>
