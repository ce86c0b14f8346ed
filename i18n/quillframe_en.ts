<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="vi">
  <context>
    <name>Quillframe</name>
    <message>
      <source>%lld ảnh · Chạm vào ảnh để xem lớn, giữ ngón tay trên ảnh để lưu vào máy.</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>%lld ảnh · bản xem thử · %@</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>(tương đương %@ mm)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>2 : 3 (dọc)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>2026-10-29, hoặc chỉ năm 1968</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>3 : 4 (dọc)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>4 : 5 (dọc)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>9 : 16 (dọc)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Bù sáng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Bản quyền</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Bầu trời</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Bị loại</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Bỏ lớp</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Cam</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Chi tiết (làm nét, giảm nhiễu, ống kính)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Chân dung</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Chú thích</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Chưa chỉnh</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Chưa đánh cờ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Chỉ người</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Chỉnh khác</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Chỉnh theo vùng (AI)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Chỉnh theo vùng (người / nền)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Chụp lúc</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Chức danh tác giả</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Các tệp được chuyển vào Thùng rác, vẫn lấy lại được cho tới khi dọn Thùng rác.</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Cân bằng trắng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Cân bằng trắng RAW</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Có nháy</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Cắt khung</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Cắt khung, nắn thẳng, phối cảnh</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Cọ vẽ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Cờ (chọn trước, loại sau)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Dải chuyển</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Ghi công</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Giảm nhiễu</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Giờ chụp</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Giữa ảnh</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Góc dưới phải</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Góc dưới trái</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Góc trên phải</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Góc trên trái</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Gồm cả %lld tệp JPG chụp kèm ảnh RAW.</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Hiện diện (độ rõ, độ rực…)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Hiệu chỉnh ống kính</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Hiệu ứng (viền tối, hạt phim)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Hạt phim</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Hồng – Chúa Nhật III Mùa Vọng, IV Mùa Chay</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Hủy</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>JPEG</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Khuôn mặt (AI)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Không có</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Không mở được cổng chia sẻ trên máy này.</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Không nháy</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Khẩu độ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Khử sương mờ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Kích thước</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Kết cấu</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Lam</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Làm nét</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Lưu ý khi dùng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Lật ngang</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Lớp chỉnh cục bộ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Lục</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Màu Apple (trung tính)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Màu dịu, đen hơi bạc, có hạt; hoài cổ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Màu gốc</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Màu máy ảnh</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Màu tươi, đậm, có chiều sâu; hợp ảnh ngoài trời, lễ hội</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Máy chưa kết nối Wi-Fi hoặc mạng nội bộ nên chưa chia sẻ được.</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Máy ảnh</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Mã công việc</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Mềm, nhạt, nhẹ nhàng; hợp chân dung, thiếu nhi</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Mọi cờ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Mọi loại tệp</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Mọi vật nổi bật</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Mọi ảnh</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Một màu</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Nguồn</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Ngày chụp (lưu trữ)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Ngôn ngữ / Language</source>
      <translation>Ngôn ngữ / Language</translation>
    </message>
    <message>
      <source>Nhiệt độ màu</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Nhãn màu</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Như ảnh gốc</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Nét cọ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Nơi chụp</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Nơi chụp và thời gian</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Nắn thẳng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Nền cũ làm mờ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Nội dung</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Phim xưa</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Phong cách</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Phong cách và màu gốc</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Phân màu</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Phơi sáng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Phối cảnh dọc</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Phối cảnh ngang</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Phục hồi ảnh cũ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Preset</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Quốc gia</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>RAW</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Rực rỡ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Sau ›</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Sáng trong</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Sáng, trong, thoáng; hợp ảnh sự kiện, cưới, nhà thờ trắng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Sắc thái</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Số sao</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Sự kiện</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>TIFF, PNG, HEIC</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Thêm lớp</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Thư điện tử liên hệ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tiêu cự</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tiêu đề</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Trang nghiêm</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Trang web</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Trong suốt</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Trầm, sâu, tối góc nhẹ; hợp thánh lễ, nghi thức</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Trắng – lễ trọng, Giáng Sinh, Phục Sinh</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Trộn màu (HSL)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Trộn màu và phân màu</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Trừ ảnh loại</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tác giả</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tác giả và bản quyền</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tách nền, thay nền (AI)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tên tệp</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tím</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tím – Mùa Vọng, Mùa Chay</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tít tin</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tương phản</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tải về</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tệp</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tỉnh, thành phố</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tốc độ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Từ khóa</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tự do</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Tự nhiên</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Viền tối/sáng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Vàng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Vàng – lễ trọng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Vùng sáng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Vùng sáng (áo lễ, tường trắng)</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Vùng tròn</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Vùng tối</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Vùng tối xanh, da ấm, như phim chiếu rạp</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Vị trí GPS</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Xanh dương</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Xanh lá</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Xanh lá – Mùa Thường niên</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Xanh ngọc</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Xoay</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Xóa vết, vật thừa</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>câu tóm tắt cho tin bài</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>giáo xứ, nhà thờ…</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>số sự kiện, số hồ sơ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>và %lld mục khác</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>ví dụ: Ban Truyền thông Giáo phận</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>ví dụ: chỉ dùng cho tin nội bộ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>ví dụ: phóng viên ảnh</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>© 2026 …</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Ánh sáng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Ánh vàng ấm áp, thân mật; hợp ảnh trong nhà, chiều tà</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đang chia sẻ %lld ảnh tại %@</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đen trắng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đen trắng tương phản; hợp chân dung, khoảnh khắc</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Điều kiện sử dụng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Điểm trắng</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Điểm đen</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Điện thoại liên hệ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Điện ảnh</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đã chỉnh</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đã chỉnh trước</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đã chọn</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đã đưa %lld tệp vào Thùng rác.</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đã đưa %lld tệp vào Thùng rác; %lld tệp không chuyển được: </source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đèn flash</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đúng màu, sáng vừa, giữ cảm giác thật</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đưa %lld ảnh bị loại vào Thùng rác?</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đưa vào Thùng rác</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đường cong</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đặt lại mọi chỉnh sửa</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đỏ</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đỏ tía</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Đỏ – Thánh Thần, tử đạo, Lễ Lá</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Độ bão hòa</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Độ rõ nét</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Độ rực màu</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Ảnh</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Ảnh khác</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Ấm áp</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>Ống kính</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>‹ Trước</source>
      <translation type="unfinished" />
    </message>
    <message>
      <source>‹ Tất cả ảnh</source>
      <translation type="unfinished" />
    </message>
  </context>
</TS>
